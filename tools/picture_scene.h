#pragma once
// A picture drawn from a readable scene, as the exercise tool builds the picture kinds: the
// composite exercise (kind 7: typed fields over the picture), the picture matcher (kind 10:
// word buttons dragged onto their places) and the questioner (kind 9: numbered buttons on the
// picture, each opening its question), written by the kinds' own writers and read back with
// their readers.
//
// Source lines (UTF-8; "#" starts a comment line, empty lines are skipped; colours RRGGBB):
//   picture W H COLOUR          the picture's size (16..2048) and background; first
//   draw SHAPE X Y R COLOUR     circle, square, triangle or star centred at X Y, R its half size
//   text X Y SIZE COLOUR TEXT   a caption with its baseline's left end at X Y
//   target X Y W H TEXT         kind 10: the place the button TEXT belongs on
//   button X Y TEXT             a button at its start place (kind 10: a word; kind 9: the
//                               number of its question, from 1)
//   question TEXT | ANSWER | ...  kind 9: the next question and its accepted answers
//   field X Y W H ANSWER        kind 7: a typed field and its answer ("\" between alternatives)

#include "exercises/complex_model.h"
#include "exercises/picture_matcher.h"
#include "exercises/questioner.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <cmath>
#include <numbers>
#include <vector>

namespace lumora::tools {

struct PictureScene {
    struct Shape {
        QString kind;
        int x = 0, y = 0, r = 0;
        QColor colour;
    };
    struct Caption {
        int x = 0, y = 0, size = 0;
        QColor colour;
        QString text;
    };
    struct Place {
        QRect rect;
        QString text;
    };
    struct Button {
        int x = 0, y = 0;
        QString text;
    };
    struct Question {
        QString text;
        QStringList answers;
    };
    QSize size;
    QColor back;
    std::vector<Shape> shapes;
    std::vector<Caption> captions;
    std::vector<Place> targets;
    std::vector<Button> buttons;
    std::vector<Question> questions;
    std::vector<Place> fields;
};

// false with the reason (naming the line, counted from firstLine) for a source it cannot use.
inline bool ParsePictureScene(const QStringList& lines, int firstLine, PictureScene& scene, QString& error)
{
    const auto colour = [](const QString& text, QColor& out) {
        bool ok = false;
        const uint v = text.toUInt(&ok, 16);
        out = QColor(int(v >> 16) & 0xFF, int(v >> 8) & 0xFF, int(v) & 0xFF);
        return ok && text.size() == 6;
    };
    const auto numbers = [](const QStringList& words, int from, int count, int* out) {
        for (int i = 0; i < count; ++i) {
            bool ok = false;
            out[i] = words.value(from + i).toInt(&ok);
            if (!ok || out[i] < 0 || out[i] > 4096)
                return false;
        }
        return true;
    };
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList w = line.split(u' ', Qt::SkipEmptyParts);
        const QString& key = w.first();
        int v[4] = {};
        bool ok = false;
        const auto rest = [&](int from) { return w.mid(from).join(u' '); };
        if (key == QLatin1String("picture")) {
            ok = w.size() == 4 && numbers(w, 1, 2, v) && v[0] >= 16 && v[0] <= 2048 && v[1] >= 16 && v[1] <= 2048
                && colour(w[3], scene.back);
            scene.size = QSize(v[0], v[1]);
        } else if (!scene.size.isValid()) {
            error = QStringLiteral("line %1: the first line must be \"picture W H COLOUR\"").arg(firstLine + n);
            return false;
        } else if (key == QLatin1String("draw")) {
            PictureScene::Shape s;
            s.kind = w.value(1);
            ok = w.size() == 6 && numbers(w, 2, 3, v) && colour(w[5], s.colour)
                && QStringList{"circle", "square", "triangle", "star"}.contains(s.kind);
            s.x = v[0], s.y = v[1], s.r = v[2];
            scene.shapes.push_back(s);
        } else if (key == QLatin1String("text")) {
            PictureScene::Caption c;
            ok = w.size() >= 6 && numbers(w, 1, 3, v) && v[2] >= 6 && v[2] <= 96 && colour(w[4], c.colour);
            c.x = v[0], c.y = v[1], c.size = v[2], c.text = rest(5);
            scene.captions.push_back(c);
        } else if (key == QLatin1String("target")) {
            ok = w.size() >= 6 && numbers(w, 1, 4, v) && v[2] > 0 && v[3] > 0;
            scene.targets.push_back({QRect(v[0], v[1], v[2], v[3]), rest(5)});
        } else if (key == QLatin1String("field")) {
            ok = w.size() >= 6 && numbers(w, 1, 4, v) && v[2] > 0 && v[3] > 0;
            scene.fields.push_back({QRect(v[0], v[1], v[2], v[3]), rest(5)});
        } else if (key == QLatin1String("button")) {
            ok = w.size() >= 4 && numbers(w, 1, 2, v);
            scene.buttons.push_back({v[0], v[1], rest(3)});
        } else if (key == QLatin1String("question")) {
            QStringList parts = rest(1).split(u'|');
            for (QString& p : parts)
                p = p.trimmed();
            parts.removeAll(QString());
            ok = parts.size() >= 2;
            if (ok)
                scene.questions.push_back({parts.takeFirst(), parts});
        }
        if (!ok) {
            error = QStringLiteral("line %1: cannot use \"%2\"").arg(firstLine + n).arg(line);
            return false;
        }
    }
    if (!scene.size.isValid() || (scene.buttons.empty() && scene.fields.empty())) {
        error = QStringLiteral("a picture and at least one button or field are needed");
        return false;
    }
    return true;
}

inline QImage DrawPictureScene(const PictureScene& scene)
{
    QImage image(scene.size, QImage::Format_ARGB32_Premultiplied);
    image.fill(scene.back);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (const PictureScene::Shape& s : scene.shapes) {
        QPainterPath path;
        const QPointF c(s.x, s.y);
        if (s.kind == QLatin1String("circle")) {
            path.addEllipse(c, s.r, s.r);
        } else if (s.kind == QLatin1String("square")) {
            path.addRect(QRectF(c.x() - s.r, c.y() - s.r, 2.0 * s.r, 2.0 * s.r));
        } else {
            // A triangle has 3 corners, a star 5 points with inner corners between them.
            const bool star = s.kind == QLatin1String("star");
            const int corners = star ? 10 : 3;
            for (int i = 0; i < corners; ++i) {
                const double a = -std::numbers::pi / 2 + 2 * std::numbers::pi * i / corners;
                const double r = star && i % 2 ? s.r * 0.45 : s.r;
                const QPointF q(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
                if (i == 0)
                    path.moveTo(q);
                else
                    path.lineTo(q);
            }
            path.closeSubpath();
        }
        p.setPen(QPen(s.colour.darker(140), 3));
        p.setBrush(s.colour);
        p.drawPath(path);
    }
    // The places the buttons belong on and the typed fields show as dashed boxes, so that the
    // learner sees them.
    p.setBrush(QColor(255, 255, 255, 160));
    p.setPen(QPen(QColor(0x60, 0x7D, 0x8B), 2, Qt::DashLine));
    for (const auto* places : {&scene.targets, &scene.fields})
        for (const PictureScene::Place& t : *places)
            p.drawRoundedRect(QRectF(t.rect).adjusted(1, 1, -1, -1), 4, 4);
    for (const PictureScene::Caption& c : scene.captions) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(c.size);
        p.setFont(font);
        p.setPen(c.colour);
        p.drawText(QPoint(c.x, c.y), c.text);
    }
    return image;
}

// A block of one of the picture kinds: a model of the scene's picture, filled by `fill` and
// written by `write`; empty with the reason unless a fresh model takes it back and `same`
// finds what was put in.
template <class Model, class Fill, class Write, class Read, class Same>
QByteArray SceneBlock(const PictureScene& scene, Fill fill, Write write, Read read, Same same, const char* what,
                      QString& error)
{
    const QRectF region(0, 0, scene.size.width(), scene.size.height());
    Model m(region);
    m.SetPicture(DrawPictureScene(scene));
    fill(m);
    const QByteArray block = write(m);
    Model check(region);
    if (block.isEmpty() || !read(check, block) || !same(check)) {
        error = QStringLiteral("the %1 block does not read back").arg(QLatin1String(what));
        return {};
    }
    return block;
}

// Kind 7's block: the picture with one typed field per "field" line.
inline QByteArray BuildComplex(const PictureScene& scene, QString& error)
{
    using M = exercises::TExerComplexModel;
    if (scene.fields.empty()) {
        error = QStringLiteral("a composite exercise needs at least one field");
        return {};
    }
    return SceneBlock<M>(
        scene,
        [&](M& m) {
            for (const PictureScene::Place& f : scene.fields)
                m.AddItem(f.rect, f.text, exercises::TExerComplexItemType::diEdit, 0);
        },
        [](const M& m) { return m.GetDataBuffer(); }, [](M& m, const QByteArray& b) { return m.SetDataBuffer(b); },
        [&](const M& m) { return m.ItemCount() == int(scene.fields.size()); }, "composite", error);
}

// Kind 10's block: word buttons and the places they belong on.
inline QByteArray BuildPictureMatcher(const PictureScene& scene, QString& error)
{
    using M = exercises::TExerPicMatchModel;
    return SceneBlock<M>(
        scene,
        [&](M& m) {
            for (const PictureScene::Place& t : scene.targets)
                m.AddItem(t.rect, t.text, exercises::TExerComplexItemType::diSpace, 0);
            for (const PictureScene::Button& b : scene.buttons)
                m.AddButton(QImage(), b.x, b.y, b.text);
        },
        [](const M& m) { return m.GetPicMatchBuffer(); },
        [](M& m, const QByteArray& b) { return m.SetPicMatchBuffer(b); },
        [&](const M& m) { return m.ButtonCount() == int(scene.buttons.size()); }, "picture matcher", error);
}

// Kind 9's block; every button's text must be the number of one of the questions.
inline QByteArray BuildQuestioner(const PictureScene& scene, QString& error)
{
    for (const PictureScene::Button& b : scene.buttons) {
        bool ok = false;
        const int n = b.text.toInt(&ok);
        if (!ok || n < 1 || n > int(scene.questions.size())) {
            error = QStringLiteral("button \"%1\" names no question").arg(b.text);
            return {};
        }
    }
    using M = exercises::TExerQuestionerModel;
    return SceneBlock<M>(
        scene,
        [&](M& m) {
            for (const PictureScene::Button& b : scene.buttons)
                m.AddButton(b.x, b.y, b.text);
            for (const PictureScene::Question& q : scene.questions) {
                auto item = std::make_unique<exercises::TExerQuestionItem>();
                item->Question = q.text;
                item->Answers = q.answers;
                m.Questions().Add(std::move(item));
            }
        },
        [](const M& m) { return m.GetQuestionerBuffer(); },
        [](M& m, const QByteArray& b) { return m.SetQuestionerBuffer(b); },
        [&](const M& m) {
            return m.ButtonCount() == int(scene.buttons.size()) && m.QuestionCount() == int(scene.questions.size());
        },
        "questioner", error);
}

} // namespace lumora::tools
