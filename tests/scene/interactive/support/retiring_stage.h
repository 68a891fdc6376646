#pragma once
// A test fixture with the real script host for the exercise kinds' tests, like
// InteractiveStage, but whose scene can be retired for a fresh one between the rows of a table
// of cases: the kinds registered, macros bound from source text, scene frames stepped by the
// test on a small surface, and "Log" values collected (the value only, quotes taken off).

#include "base/draw/dib_context.h"
#include "scene/core/scene.h"
#include "scene/interactive/interactive_kinds.h"
#include "scene/objects/object_kinds.h"
#include "scene/script/support/script_stage.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <memory>

namespace lumora::scene::test {

class RetiringStage : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RegisterSceneObjectKinds();
        RegisterSceneInteractiveKinds();
    }

    TDGScene& scene() { return stage->scene; }
    static std::unique_ptr<TMacroList> Compiled(const QString& text)
    {
        auto macro = std::make_unique<TMacroList>(text);
        EXPECT_NE(macro->Compiled(), nullptr) << qPrintable(text);
        return macro;
    }
    void On(TDGObjBase& object, int event, const QString& text)
    {
        auto macro = Compiled(text);
        object.SetMacro(event, macro);
        object.BindMacros();
    }
    void Play()
    {
        scene().BeforePlay();
        scene().SetPlaying(true);
        stage->log.clear();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            scene().DoAction(context.get());
    }
    QString Log() const { return stage->log.join(QLatin1Char(' ')); }
    // A fresh scene for the next row of a table.
    void Retire()
    {
        stage.reset();
        stage = std::make_unique<ScriptStage>(Value);
    }
    static QString Value(const QString& line)
    {
        QString value = line.mid(line.indexOf(QLatin1StringView(": ")) + 2);
        if (value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        return value;
    }

    std::unique_ptr<ScriptStage> stage = std::make_unique<ScriptStage>(Value);
    QImage surface{8, 8, QImage::Format_ARGB32_Premultiplied};
    std::unique_ptr<base::TDGDibContext> context = base::TDGDibContext::CreateFrom(&surface);
};

} // namespace lumora::scene::test
