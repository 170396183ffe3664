#include "TypingLimit.h"

#include <QLineEdit>
#include <QValidator>

namespace {

class TTypingLimit : public QValidator {
public:
    TTypingLimit(QLineEdit* edit, int limit)
        : QValidator(edit), edit(edit), limit(limit), current(edit->text().size())
    {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { current = text.size(); });
    }

    // Text set by the program leaves the edit unmodified and is taken as it
    // is. The user's edits may grow the text up to the limit, and never
    // beyond the length it already had.
    State validate(QString& input, int&) const override
    {
        if (!edit->isModified())
            return Acceptable;
        return input.size() <= limit || input.size() <= current ? Acceptable : Invalid;
    }

private:
    QLineEdit* edit;
    int limit;
    qsizetype current;
};

} // namespace

void ApplyTypingLimits(QWidget* form)
{
    for (QLineEdit* edit : form->findChildren<QLineEdit*>()) {
        bool ok = false;
        const int limit = edit->property("MaxLength").toInt(&ok);
        if (ok && limit > 0)
            edit->setValidator(new TTypingLimit(edit, limit));
    }
}
