#pragma once

#include "DialogTemplate.h"
#include "DialogUnits.h"

#include <QDialog>
#include <QHash>
#include <QList>

// A dialog built from a template in dialog units, behaving as a Windows
// dialog does: Enter presses the push button that has the focus, else the
// default button, else gives the OK command; Escape gives the Cancel command;
// buttons 1 and 2 are OK and Cancel.
class TemplateDialog : public QDialog
{
    Q_OBJECT
public:
    // measureTexts: for fields the program fills, the longest text each will
    // show, so that the layout leaves room to read it whole.
    TemplateDialog(const DialogTemplate& dialogTemplate, QHash<int, QString> measureTexts = {},
                   QWidget* parent = nullptr);

    QWidget* control(int id) const;
    template <typename T>
    T* control(int id) const
    {
        return qobject_cast<T*>(control(id));
    }
    const QList<QWidget*>& templateControls() const { return m_controls; }
    const DialogUnits& units() const { return m_units; }

    // Centred over owner, or on its screen when there is none.
    void centre(QWidget* owner = nullptr);

    // Whether every text fits its control at the current layout.
    bool textsFit() const;

protected:
    // Enter or Return, from the main keys or the keypad, with no other modifier.
    static bool isEnter(const QKeyEvent* event);
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void createControls();
    void layOutControls();
    // The width each control's one-line text takes (a button's, a group's,
    // a filled field's longest), 0 for none: measured once, as it does not
    // change with the units.
    QList<int> textWidths() const;
    bool textsFit(const DialogUnits& units, const QList<int>& widths) const;

    const DialogTemplate& m_template;
    const QHash<int, QString> m_measureTexts;
    QList<QWidget*> m_controls; // template order
    DialogUnits m_units;
};
