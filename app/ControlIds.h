#pragma once

// Control numbers of the main dialog. Every part of the program names the
// controls by these numbers.
enum ControlId : int {
    IDC_STATIC = -1,
    IDCANCEL = 2,           // "閉じる"
    IDC_PR_TEXT = 1000,     // promotion text
    IDC_NOW = 1001,         // date and time of start-up
    IDC_WEIGHT = 1002,      // weight input
    IDC_ADD = 1003,         // "追加、または上書き"
    IDC_FIX = 1004,         // "修正": opens the history
    IDC_HEIGHT = 1005,      // height input
    IDC_WEIGHT_SHOWN = 1006,
    IDC_HEIGHT_SHOWN = 1007,
    IDC_BMI_SHOWN = 1008,
    IDC_EXPORT = 1009,      // "CSVファイルを生成する"
    IDC_LINK = 1010,        // "ここをクリック！"
};

// The About box.
enum AboutControlId : int {
    IDOK = 1,
};

// Resources.
enum ResourceId : int {
    IDD_ABOUTBOX = 100,
    IDS_ABOUTBOX = 101,
    IDD_BRELVIK_DIALOG = 102,
    IDS_SOCKETS_INIT_FAILED = 103,
    IDR_MAINFRAME = 128,
};

// Window menu command for the About box; the low four bits are the window
// manager's and are masked off before comparing.
constexpr unsigned IDM_ABOUTBOX = 0x0010;
// The same for the daily reminder's dialog, beside the About box.
constexpr unsigned IDM_REMINDER = 0x0020;
