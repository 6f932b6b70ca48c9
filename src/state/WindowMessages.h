#pragma once

class QString;

// The main window's short notes: a failure the user must know about, shown without blocking.
class WindowMessages {
public:
    virtual ~WindowMessages() = default;

    virtual void showMessage(const QString& text) = 0;
};
