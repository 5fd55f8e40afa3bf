#pragma once
// Where the generated files go: one root folder (the build's data/), every
// written file recorded by its name below it. A file that cannot be written
// stops the generator with a message naming it.
#include <string>
#include <vector>

namespace datagen {

class Output {
public:
    explicit Output(std::string root) : root_(std::move(root)) {}

    // Full path for a name below the root, its folders created.
    std::string prepare(const std::string& name);
    // Records a name as written (after a writer succeeded).
    void written(const std::string& name) { names_.push_back(name); }
    // A text file with CR LF line ends (the text is given with LF).
    void writeText(const std::string& name, const std::string& text);
    void writeBytes(const std::string& name, const std::vector<unsigned char>& bytes);

    [[noreturn]] void fail(const std::string& name, const std::string& why) const;

    const std::vector<std::string>& names() const { return names_; }
    const std::string& root() const { return root_; }

private:
    std::string root_;
    std::vector<std::string> names_;
};

} // namespace datagen
