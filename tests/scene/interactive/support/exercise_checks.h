#pragma once
// Checks the exercise kinds' tests share: a script value read as a number or as a text (its
// kind checked), and a written record damaged at random (cut short, lengthened with random
// bytes, or a few bytes changed) for the tests that read damaged records back.

#include "scene/core/scene.h"
#include "scene/core/scene_object.h"
#include "scene/objects/support/kind_record.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <memory>
#include <random>

namespace lumora::scene::test {

inline double Number(const TDGObjBase& object, int code)
{
    double number = 0;
    QString text;
    TDGObjBase* other = nullptr;
    EXPECT_EQ(object.GetValue(code, number, text, other), kValueNumber) << code;
    return number;
}

inline QString Text(const TDGObjBase& object, int code)
{
    double number = 0;
    QString text;
    TDGObjBase* other = nullptr;
    EXPECT_EQ(object.GetValue(code, number, text, other), kValueText) << code;
    return text;
}

// A damaged copy of a non-empty record; the same random state gives the same copy.
inline QByteArray DamagedRecord(const QByteArray& record, std::mt19937& random)
{
    QByteArray bytes = record;
    switch (random() % 3) {
    case 0: bytes.truncate(qsizetype(random() % unsigned(bytes.size()))); break;
    case 1:
        for (unsigned n = random() % 16; n > 0; --n)
            bytes.append(char(random() & 0xFF));
        break;
    default:
        for (unsigned n = 1 + random() % 4; n > 0; --n)
            bytes[qsizetype(random() % unsigned(bytes.size()))] = char(random() & 0xFF);
        break;
    }
    return bytes;
}

// Reads 2000 damaged copies of a record made from the seed: each may fail or give an object;
// one of the kind is handed to check, which reads it through.
template <class Kind, class Check>
void ReadDamagedRecords(TDGScene& scene, const QByteArray& record, unsigned seed, Check check)
{
    std::mt19937 random(seed);
    for (int round = 0; round < 2000; ++round) {
        std::unique_ptr<TDGObjBase> object = ReadRecord(scene, DamagedRecord(record, random));
        if (auto* again = dynamic_cast<Kind*>(object.get()))
            check(*again);
    }
}

} // namespace lumora::scene::test
