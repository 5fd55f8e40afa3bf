#pragma once
// The tutorial panel on the right of the practice screen: an index with
// links to three topics and one that ends the practice, and a page view of
// a topic with "Prev", "Back" and "Next". Topics are read from
// "data/etc/<language>/tutorial/<topic>.txt" in the language's code page.
#include <string>
#include <vector>

class CtutorialBrowser {
public:
    explicit CtutorialBrowser(const std::string& languageName);
    ~CtutorialBrowser();
    CtutorialBrowser(const CtutorialBrowser&) = delete;
    CtutorialBrowser& operator=(const CtutorialBrowser&) = delete;

    // Replaces the pages with those of the topic's file; page 0. A file that
    // cannot be opened loads as one page whose one line names it.
    void loadTopic(const std::string& topic);
    // The panel and its links, once per frame; true when the practice is to end.
    bool updateAndDraw();
    // A left-aligned text button covering x .. x + 2 * (size * len / 4):
    // 0 none or disabled, 1 left click, 2 right click, 3 both.
    int linkButton(int x, int y, int size, bool enabled, const std::string& label);

    // The face of every text of the panel, by language.
    const char* face() const;

    std::string language;
    int page = 0;
    std::string topic; // empty: the index view
    std::vector<std::vector<std::string>> pages;

private:
    // The first line of a page of the loaded topic; empty when the file has
    // no such page.
    const std::string& firstLine(std::size_t pageIndex) const;
};

// Splits a topic file's bytes into pages of lines: ";" ends a page and drops
// the (at most two) bytes after it; LF ends a line; a byte above 0x80 takes
// the next byte whatever it is; 0xFF or the end of the bytes ends reading.
std::vector<std::vector<std::string>> splitTutorialPages(const std::string& bytes);
