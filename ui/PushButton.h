#pragma once

#include <QPushButton>

// A button of the history's windows. Enter presses it while it has the focus,
// as Space does; it is never a dialog's default button, so that an Enter
// elsewhere (on the table, where it corrects a cell) never presses one unseen.
// A plain button that is not the default ignores Enter even with the focus.
//
// Its mnemonic is written the Japanese way, after the text in half-width
// brackets (「削除(&D)」); a screen reader is given the text without it. The
// focus is framed plainly in the palette's highlight, two pixels wide: the
// style's own mark is a faint line that is lost at 1x.
class PushButton : public QPushButton
{
public:
    PushButton(const QString& text, QWidget* parent);

    static constexpr int kFocusFrameWidth = 2;

    // text without its mnemonic: 「削除(&D)」 reads 「削除」, 「取り込む(&I)…」 「取り込む…」.
    static QString withoutMnemonic(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
