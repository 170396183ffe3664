/*
 * Gives the message field its history, its completion and its length notice. Up and Down swap the
 * field's text for a line of InputHistory, which MessageFieldSent feeds; Tab hands the text,
 * cursor, shown nicks and joined channels to the one completion object kept here. Both results go
 * back through show, and that object knows a repeated Tab only by the text and cursor it last
 * returned.
 */
#include "MessageField.h"

#include "Conversations.h"
#include "NickCompletion.h"
#include "app/ConnectionState.h"
#include "app/Irc.h"

#include <QLineEdit>
#include <QListWidget>
#include <memory>

namespace {

constexpr int TabKeyCode = 9;
constexpr int UpKeyCode = 38;
constexpr int DownKeyCode = 40;

// The user list shows a nick with the sign of its rank before it.
QString nickOf(const QString& entry)
{
    // Several signs may stand together: "@+ann" gives "ann".
    qsizetype start = 0;
    while (start < entry.size() && QStringLiteral("~&@%+").contains(entry[start]))
        ++start;
    return entry.mid(start);
}

QStringList shownNicks(const TIRCForm& form)
{
    QStringList nicks;
    for (int row = 0; row < form.ListBox1->count(); ++row)
        nicks << nickOf(form.ListBox1->item(row)->text());
    return nicks;
}

QStringList joinedChannels(const TIRCForm& form)
{
    QStringList channels;
    const TConversations& all = form.Conversations();
    // Conversations whose name is no channel name are passed over, so a "#" word is offered
    // channels alone.
    for (int i = 0; i < all.Count(); ++i)
        if (IsChannelName(all.At(i).Name.view()))
            channels << all.At(i).Name.toQString();
    return channels;
}

void show(QLineEdit* field, const QString& text, int cursor)
{
    // setText moves the cursor to the end, so the position is set after it.
    field->setText(text);
    field->setCursorPosition(cursor);
}

// Tab again continues the completion that the field still shows.
TNickCompletion completion;

} // namespace

void InstallMessageField(TIRCForm& form)
{
    QLineEdit* field = form.Edit2;
    // Said once each time the field fills up, not at every refused key.
    auto full = std::make_shared<bool>(false);
    // The lambda's copy of the pointer keeps the flag alive once this function has returned.
    QObject::connect(field, &QLineEdit::textChanged, &form, [&form, field, full](const QString& text) {
        const bool atLimit = text.size() >= field->maxLength();
        if (atLimit && !*full)
            form.AddSystemMsg(LineString::fromQString(
                QStringLiteral("*** The message field holds at most %1 characters: the rest was left out")
                    .arg(field->maxLength())));
        *full = atLimit;
    });
}

bool MessageFieldKey(TIRCForm& form, int key)
{
    QLineEdit* field = form.Edit2;
    if (key == UpKeyCode || key == DownKeyCode) {
        const std::optional<QString> line =
            key == UpKeyCode ? InputHistory.Older(field->text()) : InputHistory.Newer(field->text());
        if (line)
            show(field, *line, int(line->size()));
        // Used even when the history gives no line and the field stays as it was.
        return true;
    }
    if (key == TabKeyCode) {
        const std::optional<TNickCompletion::Result> done =
            completion.Complete(field->text(), field->cursorPosition(), shownNicks(form), joinedChannels(form));
        if (done)
            show(field, done->text, done->cursor);
        return done.has_value();
    }
    return false;
}

void MessageFieldSent(const QString& text)
{
    InputHistory.Add(text);
}
