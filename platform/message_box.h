#pragma once
// Modal message boxes. Tests script the answers through the handler seam;
// with no display the box goes to standard error and answers No.
#include <functional>
#include <string>
#include <vector>

namespace platform {

enum class MessageBoxKind { Ok, YesNo };
enum class MessageBoxAnswer { Ok, Yes, No };

using MessageBoxHandler =
    std::function<MessageBoxAnswer(const std::string& text, const std::string& caption, MessageBoxKind kind)>;

// An empty handler restores the default one.
void setMessageBoxHandler(MessageBoxHandler handler);
MessageBoxAnswer showMessageBox(const std::string& text, const std::string& caption,
                                MessageBoxKind kind = MessageBoxKind::Ok);

// Records every box and answers from a script (No once the script runs out).
struct ScriptedMessageBoxes {
    struct Shown {
        std::string text, caption;
        MessageBoxKind kind;
    };
    std::vector<MessageBoxAnswer> answers;
    std::vector<Shown> shown;

    ScriptedMessageBoxes();
    ~ScriptedMessageBoxes();
    ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
    ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

private:
    size_t nextAnswer_ = 0; // answers go to the Yes/No boxes in order
};

} // namespace platform
