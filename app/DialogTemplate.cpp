/*
 * Keeps the layouts of the main dialog and the About box as tables in dialog units. Each function
 * builds its table on the first call and hands out the same object from then on, so a dialog may
 * keep the reference for as long as the program runs. Positions, captions and styles are plain
 * data here, while the dialog classes find the controls they work with by the ids in the entries.
 */
#include "DialogTemplate.h"

#include "ControlIds.h"

// Since entry order is Tab order, Tab runs from the Close button through the promotion text, the
// date, the weight, the add and fix buttons to the height; moving an entry changes that path.
// Labels and group boxes share the id IDC_STATIC, so a control that code must reach needs an id of
// its own.
const DialogTemplate& DialogTemplate::mainDialog()
{
    using K = ControlTemplate::Kind;
    using S = ControlTemplate::Style;
    // Each rectangle gives x, y, width and height: the Close button starts at 302 and is 29 wide,
    // so it ends at 331, 7 units inside the 338 of the client area.
    static const DialogTemplate t{
        IDD_BRELVIK_DIALOG,
        QStringLiteral("brelvik　Ver1.00"),
        QSize(338, 287),
        {
            {IDCANCEL, K::PushButton, QRect(302, 7, 29, 16), QStringLiteral("閉じる"), S::TabStop},
            {IDC_STATIC, K::GroupBox, QRect(16, 14, 281, 100), QStringLiteral("[PR]"), 0},
            {IDC_PR_TEXT, K::MultiLineEdit, QRect(25, 27, 262, 60), QString(), S::ReadOnly | S::TabStop},
            {IDC_STATIC, K::GroupBox, QRect(29, 161, 97, 44), QStringLiteral("本日の体重を記入してください"), 0},
            {IDC_STATIC, K::GroupBox, QRect(223, 129, 91, 113), QStringLiteral("あなたのデータ（本日）"), 0},
            {IDC_NOW, K::Edit, QRect(106, 129, 92, 12), QString(), S::ReadOnly | S::NoBorder | S::TabStop},
            {IDC_WEIGHT, K::Edit, QRect(51, 177, 38, 14), QString(), S::TabStop},
            {IDC_ADD, K::PushButton, QRect(78, 219, 61, 16), QStringLiteral("追加、または上書き"), S::TabStop},
            {IDC_FIX, K::PushButton, QRect(149, 220, 26, 16), QStringLiteral("修正"), S::TabStop},
            {IDC_HEIGHT, K::Edit, QRect(139, 179, 38, 14), QString(), S::TabStop},
            {IDC_WEIGHT_SHOWN, K::Edit, QRect(251, 158, 37, 12), QString(), S::ReadOnly | S::TabStop},
            {IDC_HEIGHT_SHOWN, K::Edit, QRect(251, 186, 37, 12), QString(), S::ReadOnly | S::TabStop},
            {IDC_BMI_SHOWN, K::Edit, QRect(251, 213, 37, 12), QString(), S::ReadOnly | S::TabStop},
            {IDC_EXPORT, K::PushButton, QRect(143, 259, 70, 16), QStringLiteral("CSVファイルを生成する"), S::TabStop},
            {IDC_STATIC, K::Label, QRect(93, 181, 17, 12), QStringLiteral("kg"), 0},
            {IDC_STATIC, K::Label, QRect(295, 160, 17, 12), QStringLiteral("kg"), 0},
            {IDC_STATIC, K::Label, QRect(181, 183, 15, 12), QStringLiteral("cm"), 0},
            {IDC_STATIC, K::Label, QRect(295, 188, 17, 12), QStringLiteral("cm"), 0},
            {IDC_STATIC, K::Label, QRect(231, 215, 17, 12), QStringLiteral("BMI"), 0},
            {IDC_STATIC, K::GroupBox, QRect(20, 143, 193, 99), QStringLiteral("記入欄"), 0},
            {IDC_STATIC, K::Label, QRect(144, 197, 64, 16), QStringLiteral("※変化があった場合、訂正してください"), 0},
            {IDC_LINK, K::LinkLabel, QRect(33, 95, 76, 15), QStringLiteral("ここをクリック！"), S::TabStop},
            {IDC_STATIC, K::Label, QRect(141, 164, 20, 12), QStringLiteral("身長"), 0},
            {IDC_STATIC, K::Label, QRect(230, 187, 20, 12), QStringLiteral("身長"), 0},
            {IDC_STATIC, K::Label, QRect(230, 161, 20, 12), QStringLiteral("体重"), 0},
        },
    };
    return t;
}

// The OK button is the only tab stop here, and CAboutDlg looks it up by IDOK to give it the focus.
const DialogTemplate& DialogTemplate::aboutBox()
{
    using K = ControlTemplate::Kind;
    using S = ControlTemplate::Style;
    static const DialogTemplate t{
        IDD_ABOUTBOX,
        QStringLiteral("バージョン情報 brelvik"),
        QSize(235, 55),
        {
            {IDC_STATIC, K::Icon, QRect(11, 17, 20, 20), QString(), 0},
            {IDC_STATIC, K::Label, QRect(40, 10, 119, 8), QStringLiteral("brelvik Version 1.0"), S::NoPrefix},
            {IDC_STATIC, K::Label, QRect(40, 25, 119, 8), QStringLiteral("Copyright (C) 2026 brelvik"), 0},
            {IDOK, K::PushButton, QRect(178, 7, 50, 16), QStringLiteral("OK"), S::TabStop | S::DefaultButton},
        },
    };
    return t;
}
