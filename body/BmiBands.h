#pragma once

#include <QList>
#include <QString>

// The BMI classes of the Japan Society for the Study of Obesity, each from
// its lower bound up to but not including the next, turned into kilograms for
// one height: the background of the history chart.
struct BmiBand {
    QString name; // 低体重, 普通体重, 肥満（1度） ...
    double lowerBmi = 0;
    double upperBmi = 0; // +infinity for the last class
    double lowerKg = 0;
    double upperKg = 0;
};

// The six classes for heightCm, lowest first; empty for a height that is not above 0.
QList<BmiBand> BmiBandsForHeight(double heightCm);

// The weight at BMI 22 (標準体重) for heightCm.
double StandardWeightKg(double heightCm);
