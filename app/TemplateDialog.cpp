/*
 * Turns a dialog template into live widgets and sizes them so that their texts can be read whole.
 * The constructor sets the font, makes the controls in template order, then picks the dialog units
 * and places everything by them; a later font change repeats only the placing. Widgets and
 * template entries are matched by position, so both lists must keep the same order and length.
 * Enter is handled here rather than by QDialog, while other keys go on to it.
 */
#include "TemplateDialog.h"

#include "DialogFont.h"

#include "LinkLabel.h"
#include "ProgramIcon.h"
#include "StartupSteps.h"

#include <QEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

namespace {

constexpr int kButtonPadding = 10;  // frame and margins around a button's text, pixels
constexpr int kEditPadding = 6;     // margins and cursor around an edit's text
constexpr int kEditFrame = 4;       // a bordered edit's frame, top and bottom together
constexpr double kLargestScale = 3.0;
constexpr double kScaleStep = 0.01;

// Lays the text out in a rectangle as wide as the control but about a million pixels high, so
// height never limits the layout, then compares what it took. With wrap on, a single word wider
// than the control still fails by its width.
bool labelFits(const QFontMetrics& metrics, const QString& text, const QRect& rect, bool wrap)
{
    const QRect needed = metrics.boundingRect(QRect(0, 0, rect.width(), 1 << 20),
                                              wrap ? Qt::TextWordWrap : Qt::TextSingleLine, text);
    return needed.width() <= rect.width() && needed.height() <= rect.height();
}

} // namespace

TemplateDialog::TemplateDialog(const DialogTemplate& dialogTemplate, QHash<int, QString> measureTexts,
                               QWidget* parent)
    : QDialog(parent)
    , m_template(dialogTemplate)
    , m_measureTexts(std::move(measureTexts))
    , m_units(DialogFont::get())
{
    // The dialog unit above is the first measure of the font: it is loaded by now.
    StartupSteps::mark("font loaded");
    setFont(DialogFont::get());
    setWindowTitle(m_template.caption);
    createControls();
    StartupSteps::mark("controls made");
    layOutControls();
    StartupSteps::mark("texts measured");
}

void TemplateDialog::createControls()
{
    using Kind = ControlTemplate::Kind;
    for (const ControlTemplate& c : m_template.controls) {
        QWidget* widget = nullptr;
        switch (c.kind) {
        case Kind::PushButton: {
            auto* button = new QPushButton(c.text, this);
            // No button turns default by taking the focus: Enter is handled below.
            button->setAutoDefault(c.style & ControlTemplate::DefaultButton);
            button->setDefault(c.style & ControlTemplate::DefaultButton);
            if (c.id == 1)
                connect(button, &QPushButton::clicked, this, &QDialog::accept);
            else if (c.id == 2)
                connect(button, &QPushButton::clicked, this, &QDialog::reject);
            widget = button;
            break;
        }
        case Kind::GroupBox: {
            auto* group = new QGroupBox(c.text, this);
            // A group is only a frame: the controls it encloses are its siblings.
            group->setAttribute(Qt::WA_TransparentForMouseEvents);
            group->setFocusPolicy(Qt::NoFocus);
            widget = group;
            break;
        }
        case Kind::MultiLineEdit: {
            auto* edit = new QPlainTextEdit(this);
            edit->setReadOnly(c.style & ControlTemplate::ReadOnly);
            edit->setLineWrapMode(QPlainTextEdit::NoWrap);
            edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            edit->setTabChangesFocus(true);
            // Must follow setReadOnly(), which sets the interaction flags anew and leaves
            // selection to the mouse alone.
            if (c.style & ControlTemplate::ReadOnly)
                edit->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
            widget = edit;
            break;
        }
        case Kind::Edit: {
            auto* edit = new QLineEdit(this);
            edit->setReadOnly(c.style & ControlTemplate::ReadOnly);
            edit->setFrame(!(c.style & ControlTemplate::NoBorder));
            widget = edit;
            break;
        }
        case Kind::Label: {
            auto* label = new QLabel(c.text, this);
            label->setWordWrap(true);
            // Shown as written, never taken for rich text, so what labelFits() measures is what is
            // drawn.
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            widget = label;
            break;
        }
        case Kind::Icon: {
            auto* label = new QLabel(this);
            label->setPixmap(ProgramIcon::pixmap());
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            widget = label;
            break;
        }
        case Kind::LinkLabel: {
            auto* label = new LinkLabel(c.text, this);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            widget = label;
            break;
        }
        }
        if (c.style & ControlTemplate::ReadOnly) {
            // Read-only fields sit on the dialog's own background, as on Windows.
            QPalette palette = widget->palette();
            palette.setColor(QPalette::Base, palette.color(QPalette::Window));
            widget->setPalette(palette);
        }
        widget->setProperty("controlId", c.id);
        // An explicit hide() outlasts the showing of the dialog, which shows only children not
        // hidden by name.
        if (c.style & ControlTemplate::Hidden)
            widget->hide();
        // Without a tab stop a control leaves the Tab order but can still be clicked into, to copy
        // from a read-only field for instance. Groups, labels and icons are left out because click
        // focus would give them a focus they should not take.
        if (!(c.style & ControlTemplate::TabStop) && c.kind != Kind::GroupBox && c.kind != Kind::Label
            && c.kind != Kind::Icon)
            widget->setFocusPolicy(Qt::ClickFocus);
        // One widget for each template entry, in turn: m_controls[i] belongs to
        // m_template.controls[i], which control(), the measuring and the layout all rely on.
        m_controls.append(widget);
    }

    // Tab follows the template order; group frames stay beneath everything.
    QWidget* previous = nullptr;
    for (QWidget* widget : std::as_const(m_controls)) {
        // Controls that Tab cannot reach are passed over, so a field, a label and a button chain
        // the field straight to the button.
        if (widget->focusPolicy() & Qt::TabFocus) {
            if (previous)
                setTabOrder(previous, widget);
            previous = widget;
        }
    }
    // Backwards, since each lower() goes beneath the one before: with groups A and B, B is lowered
    // first and A then ends under it, which keeps the template's order among the frames.
    for (auto it = m_controls.crbegin(); it != m_controls.crend(); ++it) {
        if (qobject_cast<QGroupBox*>(*it))
            (*it)->lower();
    }
}

QWidget* TemplateDialog::control(int id) const
{
    // -1 finds nothing, even when the template has controls with that id. For any other id used
    // twice, the first control wins.
    if (id == -1)
        return nullptr;
    for (qsizetype i = 0; i < m_controls.size(); ++i) {
        if (m_template.controls[i].id == id)
            return m_controls[i];
    }
    return nullptr;
}

bool TemplateDialog::textsFit() const
{
    return textsFit(m_units, textWidths());
}

QList<int> TemplateDialog::textWidths() const
{
    const QFontMetrics metrics(font());
    using Kind = ControlTemplate::Kind;
    // Indexed like m_controls. Labels stay at 0 because their wrapping depends on the control's
    // width, which changes with the units; textsFit() measures them afresh each time.
    QList<int> widths(m_controls.size(), 0);
    for (qsizetype i = 0; i < m_controls.size(); ++i) {
        const ControlTemplate& c = m_template.controls[i];
        if (c.kind == Kind::PushButton || c.kind == Kind::GroupBox) {
            widths[i] = metrics.horizontalAdvance(c.text);
        } else if (c.kind == Kind::Edit) {
            // Read-only fields show what the program puts there: their
            // longest text is known and must be readable whole.
            if (const QString shown = m_measureTexts.value(c.id); !shown.isEmpty())
                widths[i] = metrics.horizontalAdvance(shown);
        }
    }
    return widths;
}

bool TemplateDialog::textsFit(const DialogUnits& units, const QList<int>& widths) const
{
    const QFontMetrics metrics(font());
    using Kind = ControlTemplate::Kind;
    for (qsizetype i = 0; i < m_controls.size(); ++i) {
        const ControlTemplate& c = m_template.controls[i];
        const QRect rect = units.toPixels(c.rect);
        switch (c.kind) {
        case Kind::PushButton:
            // A text 50 pixels wide needs a button at least 60 wide, and the height must hold one
            // line and the frame.
            if (widths[i] + kButtonPadding > rect.width() || metrics.height() + kEditFrame > rect.height())
                return false;
            break;
        case Kind::GroupBox:
            // Leaves the title room of two average characters beyond its own width.
            if (widths[i] + 2 * metrics.averageCharWidth() > rect.width())
                return false;
            break;
        case Kind::Label:
            if (!labelFits(metrics, c.text, rect, true))
                return false;
            break;
        case Kind::LinkLabel:
            if (!labelFits(metrics, c.text, rect, false))
                return false;
            break;
        case Kind::Edit: {
            const bool framed = !(c.style & ControlTemplate::NoBorder);
            if (metrics.height() + (framed ? kEditFrame : 0) > rect.height())
                return false;
            // A width of 0 means no longest text was given, so only the height counts for such a
            // field.
            if (widths[i] > 0 && widths[i] + kEditPadding > rect.width())
                return false;
            break;
        }
        // Neither makes the layout grow: a multi-line edit can be scrolled with the cursor, and an
        // icon has no text.
        case Kind::MultiLineEdit:
        case Kind::Icon:
            break;
        }
    }
    return true;
}

void TemplateDialog::layOutControls()
{
    // Grow the dialog unit, never the font, until every text can be read whole;
    // the layout keeps its proportions that way.
    DialogUnits units(font());
    const QList<int> widths = textWidths();
    // The first pass tests the plain units; if a text fails, the units for 1.01 are made and
    // tested by the next pass, and so on. The limit ends the search for a text that never fits, so
    // textsFit() can still be false afterwards. Starting from the font's own units, not from
    // m_units, lets a smaller font shrink the layout again.
    for (double scale = 1.0; scale < kLargestScale && !textsFit(units, widths); scale += kScaleStep)
        units = units.scaled(scale + kScaleStep);
    m_units = units;

    for (qsizetype i = 0; i < m_controls.size(); ++i)
        m_controls[i]->setGeometry(m_units.toPixels(m_template.controls[i].rect));
    resize(m_units.toPixels(m_template.size));
}

void TemplateDialog::centre(QWidget* owner)
{
    QRect area;
    // A hidden owner has no useful place on the screen, so its screen is used instead, or the
    // dialog's own when there is no owner.
    if (owner && owner->isVisible())
        area = owner->frameGeometry();
    else if (QScreen* screen = owner ? owner->screen() : this->screen())
        area = screen->availableGeometry();
    if (!area.isValid())
        return;
    // The frame is what move() places, title bar included once there is one. A 400 × 300 dialog
    // over an 800 × 600 owner at (100, 100) lands at (300, 250).
    QRect frame = frameGeometry();
    frame.moveCenter(area.center());
    move(frame.topLeft());
}

bool TemplateDialog::isEnter(const QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the keypad carries the keypad modifier, which is masked out; Shift+Enter is
    // refused.
    return enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

void TemplateDialog::keyPressEvent(QKeyEvent* event)
{
    if (isEnter(event)) {
        // The focused button comes before the default one, so Enter on Cancel cancels even where
        // OK is the default.
        if (auto* focused = qobject_cast<QPushButton*>(focusWidget()); focused && focused->isVisible()) {
            focused->click();
        } else {
            const auto buttons = findChildren<QPushButton*>();
            const auto isDefault = [](QPushButton* b) { return b->isDefault() && b->isVisible(); };
            if (auto it = std::find_if(buttons.begin(), buttons.end(), isDefault); it != buttons.end())
                (*it)->click();
            else
                accept();
        }
        // Not passed on: QDialog would click the default button itself, a second command for one
        // key.
        return;
    }
    QDialog::keyPressEvent(event);
}

void TemplateDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Setting the font in the constructor can bring this event before there are controls; the
    // constructor lays them out itself later.
    if (event->type() == QEvent::FontChange && !m_controls.isEmpty())
        layOutControls();
}
