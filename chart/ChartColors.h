#pragma once

#include <QColor>
#include <QPalette>

#include <array>

// The colours of the weight chart, from the colour-blind-safe set of Okabe and
// Ito, so that dots, trend, goal and bands stay apart for every reader: on the
// window's own palette, light or dark, or on paper.
struct ChartColors {
    QColor background;
    QColor text;
    QColor grid;
    QColor dots;
    QColor trend;
    QColor standardWeight;
    QColor goal;
    QColor ring; // around the selected row's dot
    std::array<QColor, 6> bands; // the BMI classes, lowest first

    // For the screen, following palette: its base as the background, its text
    // for axes and labels; stronger bands and lighter lines on a dark one.
    static ChartColors of(const QPalette& palette);
    // For a printed page or a saved file: dark on white.
    static ChartColors paper();
};
