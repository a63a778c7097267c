#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

// A dialog laid out in dialog units, as the window was designed: one entry per
// control, in template order (which is also the order of creation and of Tab).
struct ControlTemplate {
    enum class Kind { PushButton, GroupBox, MultiLineEdit, Edit, Label, LinkLabel, Icon };
    enum Style : unsigned {
        TabStop = 1u << 0,
        ReadOnly = 1u << 1,
        NoBorder = 1u << 2,
        Hidden = 1u << 3,
        DefaultButton = 1u << 4,
        NoPrefix = 1u << 5,
    };

    int id;
    Kind kind;
    QRect rect; // dialog units
    QString text;
    unsigned style;
};

struct DialogTemplate {
    int id;
    QString caption;
    QSize size; // client area, dialog units
    QList<ControlTemplate> controls;

    static const DialogTemplate& mainDialog();
    static const DialogTemplate& aboutBox();
};
