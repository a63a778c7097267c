/*
 * Selects a lone start-up 0 when its field takes the focus: started() arms this, typing or another
 * text disarms it for good, and the event filter acts only while armed.
 */
#include "StartUpZero.h"

#include <QEvent>
#include <QLineEdit>
#include <QTimer>

namespace {
const QString kZero = QStringLiteral("0");
}

StartUpZero::StartUpZero(QLineEdit* field)
    : QObject(field)
    , m_field(field)
{
    field->installEventFilter(this);
    connect(field, &QLineEdit::textEdited, this, [this] { m_armed = false; });
    connect(field, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text != kZero)
            m_armed = false;
    });
}

void StartUpZero::started()
{
    m_armed = m_field->text() == kZero;
}

bool StartUpZero::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && event->type() == QEvent::FocusIn && m_armed) {
        // After the click that brought the focus has placed the cursor, which
        // would otherwise undo the selection.
        QTimer::singleShot(0, m_field, [this] {
            // Asked again, as the field may have been edited or left before the timer ran.
            if (m_armed && m_field->hasFocus())
                m_field->selectAll();
        });
    }
    return QObject::eventFilter(watched, event);
}
