#pragma once
// The editing control on a form (no window), with fixed-metrics fonts, and helpers that
// drive it with synthetic keys.
#include "editor/format_editor.h"
#include "editor/model/editor_buffer.h"
#include "editor/model/editor_lines.h"
#include "editor/model/font_engine.h"
#include "editor/model/line_formatter.h"
#include "editor/model/well_formed.h"
#include "platform/ui/form.h"
#include "platform/core/keys.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

namespace lumora::editor::test {

class FormatEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetWellFormedHandler([](const QString& broken) { ADD_FAILURE() << "not well formed: " << broken.toStdString(); });
        engine.BitmapFaces = {QStringLiteral("*")};
        form = std::make_unique<ui::TForm>();
        form->SetSize(316, 200);
        ed = new TFormatEditor(form.get(), &engine);
        ed->SetParent(form.get());
        ed->SetBounds(0, 0, 316, 200);
    }
    void TearDown() override
    {
        form.reset();
        SetWellFormedHandler(nullptr);
    }

    TEditorProcessor& info() { return *ed->EditorInfo(); }
    TEditorLines& lines() { return *info().eiLines; }

    // A key with the character it types (0 for none).
    void key(std::uint16_t k, QChar ch = QChar(), ui::TShiftState shift = 0)
    {
        std::uint16_t kk = k;
        QChar c = ch;
        ed->KeyDown(kk, c, shift);
    }
    void type(const QString& text)
    {
        for (QChar c : text) {
            if (c == u'\n')
                key(ui::vkReturn);
            else
                key(0, c);
        }
    }

    // The line list's measures, as a whole layout compares them.
    // With the painting data: start, alignment x, length, justification, paragraph end.
    using TLineRow = std::tuple<std::uint32_t, int, int, int, int, int, int, int, std::uint32_t, int, int, int,
                                int, bool, bool, const void*>;
    std::vector<TLineRow> rows()
    {
        std::vector<TLineRow> r;
        for (int i = 0; i < lines().Count(); ++i) {
            const TLineItem& l = *lines().Items(i);
            const TLineInfo& d = l.LineInfo;
            r.emplace_back(l.At, l.FWidth, l.FHeight, l.FTextHeight, l.FBaseLine, l.FRegion.Left, l.FRegion.Right,
                           l.FRegion.MoreHeight, d.tmIndex, d.tmLeft, d.tmLength, d.tmBreakCount, d.tmJustifyWidth,
                           d.tmBreakPara, d.tmFirstLine, static_cast<const void*>(l.Paragraph));
        }
        return r;
    }
    // The rows of a whole layout of the current text; the editor's state is kept.
    std::vector<TLineRow> fullLayoutRows()
    {
        TEditorProcessor& e = info();
        const auto index = e.eiIndex;
        const bool selecting = e.eiSelecting;
        const auto s0 = e.eiSelStart, s1 = e.eiSelEnd;
        const int cur = e.CurrentLine(), top = lines().TopLine();
        CalculateLines(&e, false);
        auto r = rows();
        e.eiIndex = index;
        e.eiSelecting = selecting;
        e.eiSelStart = s0;
        e.eiSelEnd = s1;
        e.SetCurrentLine(cur);
        lines().SetTopLine(top);
        return r;
    }

    TFixedMetricsFontEngine engine;
    std::unique_ptr<ui::TForm> form;
    TFormatEditor* ed = nullptr; // owned by the form
};

} // namespace lumora::editor::test
