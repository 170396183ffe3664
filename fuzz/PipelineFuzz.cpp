// Arbitrary server bytes through the line reader, the tokenizer and every
// handler into the real forms' panes and boxes. Each input is cut into
// reads of varying size, as the socket would deliver them; an error that a
// line raises goes to the default error box, as in the program.
#include "app/ConnectionState.h"
#include "app/Forms.h"
#include "app/Irc.h"
#include "dialogs/Debug.h"
#include "dialogs/Server.h"
#include "platform/Application.h"
#include "platform/Exception.h"
#include "platform/Outline.h"
#include "tests/support/ScriptedResponder.h"
#include "widgets/BigText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <cstddef>
#include <cstdint>

namespace {

ScriptedResponder* Boxes = nullptr;

// What the forms gather across inputs, emptied so memory stays flat.
void emptyForms()
{
    for (TBigText* pane : {IRCForm->BigText1, IRCForm->BigText2, DebugBox->BigText1, ServerBox->BigText1})
        pane->Clear();
    IRCForm->ListBox1->clear();
    IRCForm->Outline1->Clear();
    Boxes->boxes.clear();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Nothing a handler might write lands in the user's own settings.
    const QString config = QDir::temp().filePath(QStringLiteral("chatova-fuzz-config"));
    QDir().mkpath(config);
    qputenv("XDG_CONFIG_HOME", config.toUtf8());
    // Kept for the whole run: the forms live as long as the process.
    new TApplication(*argc, *argv);
    Boxes = new ScriptedResponder;
    CreateForms();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ResetConnectionState();
    CurrentNick = "me";
    emptyForms();
    // What the user's clicks would have left: joined to #chat, and for
    // every input of odd length a channel list request outstanding (with
    // names asked for in half of them), so the channel replies take each
    // of their roads.
    IRCForm->Topic->setEditText(QStringLiteral("#chat"));
    ListingChannels = size % 2 == 1;
    IRCForm->ckWNames->setChecked(size % 4 == 3);

    size_t at = 0;
    for (size_t read = 0; at < size; ++read) {
        // Read sizes from 1 to 255, varying with the read and the input.
        const size_t length = std::min(size - at, 1 + (read * 37 + size) % ShortString::MaxLength);
        const ShortString chunk(std::string_view(reinterpret_cast<const char*>(data) + at, length));
        at += length;
        try {
            IRCForm->ReceiveChunk(chunk);
        } catch (const Exception& error) {
            TApplication::ShowException(error);
        }
    }
    QCoreApplication::processEvents();
    return 0;
}
