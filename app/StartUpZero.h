#pragma once

#include <QObject>

class QLineEdit;

// The "0" the start-up puts in the height field when the log gives no height
// (an empty log). While the field still holds it, clicking or tabbing into
// the field selects it, so that typing 170 gives 170 and not 0170, which an
// Add would record and every later start bring back. Once anything is typed
// there, or the field holds any other text, the field behaves as every field does.
class StartUpZero : public QObject
{
public:
    explicit StartUpZero(QLineEdit* field);

    // The start-up has put its text in the field: "0" arms the selection.
    void started();
    bool armed() const { return m_armed; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_field;
    bool m_armed = false;
};
