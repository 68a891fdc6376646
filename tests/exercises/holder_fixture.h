#pragma once
// An exercise holder filling a 640 x 400 form, as the holder's tests show it.
#include "exercises/exercise_holder.h"
#include "exercises/exercise_record.h"
#include "platform/ui/form.h"
#include "support/test_output.h"

#include <QImage>
#include <QPainter>

namespace lumora::exercises::fixture {

struct HolderForm {
    HolderForm()
    {
        form.SetClientSize(640, 400);
        holder = new TExerciseHolder(&form);
        holder->SetParent(&form);
        holder->SetBounds(0, 0, 640, 400);
    }
    // A stored record of the kind around the data block, handed to the holder.
    TExerciseItem* AddRecord(int kind, const QByteArray& data)
    {
        TExerciseRecord r;
        r.Kind = kind;
        r.Data = data;
        QByteArray stored = StoreExerciseRecord(r);
        return holder->AddExerciseEx(stored, {});
    }
    // The shown exercise drawn afresh on white, kept as the test output `name`.
    QImage RenderShown(const QString& name)
    {
        holder->Exercise()->SetFill({controls::TBrushKind::Solid, 0xFFFFFFFFu});
        holder->Exercise()->RefreshContent();
        QImage image(640, 400, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            holder->Exercise()->Paint(p);
        }
        lumora::test::SaveTestOutput(image, name);
        return image;
    }
    ui::TForm form;
    TExerciseHolder* holder = nullptr; // owned by the form
};

} // namespace lumora::exercises::fixture
