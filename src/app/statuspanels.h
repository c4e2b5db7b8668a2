#pragma once

#include <QString>
#include <array>
#include <functional>

class QLabel;
class QStatusBar;

// The panels of the main window's status bar, left to right. The attachment panels are shared:
// the hint of a menu item shows in the first one and the sort message in the second, so each
// shows whatever was written to it last.
enum class StatusPanel {
    Position,    // the current record's place in the list
    Attachment1, // also the hints of menu items and tool buttons
    Attachment2, // also the sort message
    Attachment3,
    Spare,
    Deadlines, // how many open resolutions are overdue, due soon, and reminders due; a click opens them
    Hint = Attachment1,
    SortMessage = Attachment2,
};

class StatusPanels
{
public:
    static constexpr int Count = int(StatusPanel::Deadlines) + 1;

    explicit StatusPanels(QStatusBar *bar);

    void setText(StatusPanel panel, const QString &text);
    QString text(StatusPanel panel) const;
    QLabel *label(StatusPanel panel) const;
    // Runs `handler` when the panel is clicked with the left button.
    void setClickHandler(StatusPanel panel, std::function<void()> handler);

    // The panel of attachment 1 to 3.
    static StatusPanel attachment(int number);

private:
    std::array<QLabel *, Count> m_labels{};
};
