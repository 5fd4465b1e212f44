#include "runtime/qt/QtServices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>

namespace qtrt {

namespace {

// A Yes/No question has no way out but its two buttons: Escape and the
// window manager's close do nothing, as with the classic message box.
class Question : public QMessageBox {
public:
    Question(Icon icon, const QString& title, const QString& text, bool buttonsOnly)
        : QMessageBox(icon, title, text, NoButton, QApplication::activeWindow()), buttonsOnly_(buttonsOnly) {
        // Before the flags: setting the modality resets them.
        setWindowModality(Qt::ApplicationModal);
        if (buttonsOnly_) setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (buttonsOnly_ && e->matches(QKeySequence::Cancel)) return e->accept();
        QMessageBox::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent* e) override {
        if (buttonsOnly_) return e->ignore();
        QMessageBox::closeEvent(e);
    }

private:
    bool buttonsOnly_;
};

// Qt's button texts carry accelerator marks; drawn in Arabic they split a
// word ("لا" loses its ligature). "&&" stays, as a literal ampersand.
QString withoutMarks(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') out += text[i];
        else if (i + 1 < text.size() && text[i + 1] == u'&') out += QStringLiteral("&&"), ++i;
    }
    return out;
}

} // namespace

int QtMessageBox::show(const std::string& prompt, std::uint32_t flags, const std::string& title) {
    constexpr std::uint32_t MB_YESNO = 4, MB_ICONINFORMATION = 64, MB_RTLREADING = 1048576;
    const bool yesNo = (flags & 0xF) == MB_YESNO;
    Question box(flags & MB_ICONINFORMATION ? QMessageBox::Information : QMessageBox::NoIcon,
                 QString::fromStdString(title), QString::fromStdString(prompt), yesNo);
    if (flags & MB_RTLREADING) box.setLayoutDirection(Qt::RightToLeft);
    if (yesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    // The platform's own texts, whole, and no pictures in the buttons.
    for (QAbstractButton* b : box.buttons()) {
        b->setText(withoutMarks(b->text()));
        b->setIcon(QIcon());
    }
    switch (box.exec()) {
    case QMessageBox::Yes: return 6;
    case QMessageBox::Ok: return 1;
    default: return 7;
    }
}

} // namespace qtrt
