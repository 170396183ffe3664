// Where text is shown: events in the system pane, conversation in the
// dialog pane (time and nick columns, colour by origin; the pane wraps
// it), raw traffic in the debug box's log.
#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "irc/PaneRows.h"
#include "dialogs/Debug.h"
#include "widgets/BigText.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <vector>

namespace {

// "[" + nick padded to 9 + "] ", or as many blanks on continuation lines.
constexpr int NickWidth = 9;
constexpr int ColumnWidth = NickColumnWidth;
static_assert(ColumnWidth == NickWidth + 3);
constexpr std::string_view ContinuationIndent = "            ";
static_assert(ContinuationIndent.size() == ColumnWidth);

// "HH:MM " before the nick column, or as many blanks on continuation lines;
// the time is drawn grey, apart from the line's colour.
constexpr std::string_view NoTime = "      ";
static_assert(NoTime.size() == TimeColumnWidth);
constexpr TColor TimeColour = clGray;

// The character positions of a text: a character is one UTF-8 sequence
// when the text is valid UTF-8 (as the panes decode it), else one byte
// (the panes show such text as Latin-1). A cut at a position never splits
// a sequence.
class Characters {
public:
    explicit Characters(std::string_view text) : text(text)
    {
        const bool utf8 = QByteArrayView(text.data(), qsizetype(text.size())).isValidUtf8();
        for (size_t at = 0; at < text.size(); ++at)
            if (!utf8 || (uchar(text[at]) & 0xC0) != 0x80)
                starts[count++] = uint16_t(at);
    }

    int size() const { return count; }
    // The byte offset where character index (0-based) starts; the text's
    // length for index size().
    int offset(int index) const { return index < count ? starts[size_t(index)] : int(text.size()); }
    std::string_view character(int index) const
    {
        return text.substr(size_t(offset(index)), size_t(offset(index + 1) - offset(index)));
    }

private:
    std::string_view text;
    // Only the first count entries are ever read, so the rest stays unset.
    std::array<uint16_t, MaxLineLength> starts;
    int count = 0;
};

// The chat input shows what the user sends under pseudo-nicks such as
// "***SAY***" and "**ACTION*".
bool isOwnOutgoing(const ShortString& nick, const Characters& chars)
{
    return nick.view().substr(0, 2) == "**" || (chars.size() >= NickWidth && chars.character(NickWidth - 1) == "*");
}

ShortString nickColumn(const ShortString& nick, const Characters& chars)
{
    ShortString column = "[";
    column += nick;
    for (int pad = chars.size(); pad < NickWidth; ++pad)
        column += ' ';
    column += "] ";
    return column;
}

// The start of a dialog line: the column (or the indent of a
// continuation), and the colour of the line's origin.
struct LineStart {
    ShortString column;
    TColor colour = clBlue;
};

LineStart lineStartOf(const ShortString& nick, const Characters& nickChars)
{
    if (isOwnOutgoing(nick, nickChars))
        return {nickColumn(nick, nickChars), clGreen};
    if (nick == CurrentNick)
        return {nickColumn(nick, nickChars), clRed};
    if (nick == " 1")
        return {ContinuationIndent, clRed};
    if (nick == " 2")
        return {ContinuationIndent, clBlue};
    if (nick == " 3")
        return {ContinuationIndent, clGreen};
    return {nickColumn(nick, nickChars), clBlue};
}

// What goes before the nick column of each line of a text: the time it
// came in on its first line, blanks on the others; nothing without times.
struct TimeColumn {
    ShortString first;
    ShortString further;
};

// The local time as the column shows it. Reading the local time asks the
// system for its time zone, which stats a file every time: a flood would
// spend most of its time there. So the text is made once a minute; local
// minutes start with the universal ones in every zone in use.
const ShortString& minuteNow()
{
    static ShortString shown;
    static qint64 validUntil = 0;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now >= validUntil || now < validUntil - 60000) {
        shown = ShortString::fromQString(QTime::currentTime().toString(QStringLiteral("HH:mm ")));
        validUntil = (now / 60000 + 1) * 60000;
    }
    return shown;
}

TimeColumn timeColumnOf(const TPaneLook& look)
{
    if (!look.Times)
        return {};
    return {minuteNow(), NoTime};
}

// One line of a text: its part from byte `from` of the text without the
// codes, with the runs of that part when the codes are drawn. A
// conversation's store that is not on the screen only keeps the line.
void writeDialogLine(TBigText& pane, bool onScreen, const ShortString& time, const LineStart& start, TColor ground,
                     const TFormattedText& formatted, size_t from, size_t length, bool drawn)
{
    const ShortString line = time + start.column + formatted.Plain.view().substr(from, length);
    std::vector<TTextRun> runs;
    // The blanks under a time need no colour.
    if (time.length() > 0 && time.view() != NoTime)
        runs.push_back({0, uint8_t(TimeColumnWidth - 1), 0, rcForeground, TimeColour, clWhite});
    if (drawn) {
        const std::vector<TTextRun> parts =
            RowRuns(formatted, from, length, size_t(time.length() + start.column.length()));
        runs.insert(runs.end(), parts.begin(), parts.end());
    }
    if (onScreen)
        pane.AddStyledLine(line, start.colour, ground, tjLeft, 0, runs);
    else
        pane.AddLine(line, start.colour, ground, false, runs);
}

// How the rest of a wrapped text goes on.
ShortString continuationOf(const ShortString& nick, const Characters& nickChars)
{
    if (nick.length() > 0 && nick[0] == ' ')
        return nick;
    if (nick == CurrentNick)
        return " 1";
    if (isOwnOutgoing(nick, nickChars))
        return " 3";
    return " 2";
}

} // namespace

void TIRCForm::AddSystemMsg(const LineString& Text)
{
    AddFormattedRows(*BigText2, Text.view(), clBlue, PaneLook.Colours);
}

void TIRCForm::AddDebugList(const LineString& Text, int16_t Direction)
{
    AddLineRows(*DebugBox->BigText1, Text.view(), Direction == DirSent ? clRed : clBlue);
}

void TIRCForm::AddDialogMsg(const ShortString& Nick, const LineString& Text)
{
    AddDialogLines(*this, *BigText1, Nick, Text);
}

void AddDialogLines(const TIRCForm& form, TBigText& pane, const ShortString& Nick, const LineString& Text,
                    bool mention)
{
    const TColor ground = mention ? MentionBackground : clWhite;
    const TimeColumn time = timeColumnOf(form.PaneLook);
    ShortString nick = Nick;
    const TFormattedText formatted = ParseFormatting(Text.view());
    const bool drawn = form.PaneLook.Colours;
    const std::string_view shown = formatted.Plain.view();
    std::string_view rest = shown;
    // Where the rest starts in the text without the codes.
    auto restAt = [&] { return size_t(rest.data() - shown.data()); };
    bool firstLine = true;
    for (;;) {
        const ShortString& timeColumn = firstLine ? time.first : time.further;
        firstLine = false;
        const Characters nickChars(nick.view());
        const LineStart start = lineStartOf(nick, nickChars);
        const Characters textChars(rest);
        // The pane wraps a line to its width as it paints it; a pane line
        // holds 255 bytes, so a longer text goes on under the columns'
        // indent, never cut inside a character.
        const int room = ShortString::MaxLength - timeColumn.length() - start.column.length();
        int fit = textChars.size();
        while (fit > 1 && textChars.offset(fit) > room)
            --fit;
        if (fit == textChars.size()) {
            writeDialogLine(pane, &pane == form.BigText1, timeColumn, start, ground, formatted, restAt(), rest.size(),
                            drawn);
            return;
        }
        // Break after the last blank among the characters that fit (the
        // head keeps it), or hard after them.
        const size_t end = size_t(textChars.offset(fit));
        const size_t blank = rest.substr(0, end).rfind(' ');
        const size_t cut = blank == std::string_view::npos ? end : blank + 1;
        writeDialogLine(pane, &pane == form.BigText1, timeColumn, start, ground, formatted, restAt(), cut, drawn);
        nick = continuationOf(nick, nickChars);
        rest.remove_prefix(cut);
    }
}
