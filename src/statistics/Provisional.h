/*
 * Small inline helpers for the statistics forms: some build labelled controls and the results
 * panel, the others read tables and format figures. The table readers open a dataset through
 * AbreProv, and those that look for one key hand it to RecorreProv, which relies on the tag chosen
 * at opening to keep equal keys together. Tables are opened read-only and close with their owner:
 * the function that opened them, or the LectorNotas that keeps one open for many pupils.
 */
#pragma once
// Stand-ins for the statistics frame's shared routines, until the frame lands; removed then.
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "common/Clipper.h"
#include "data/TableDataset.h"
#include "ui/DbGrid.h"

namespace tav::common {
// The caption becomes a sibling of the control, so the control needs its parent set before the
// call. The new column layout belongs to `fila` once added.
inline void AnadeRotulado(QBoxLayout* fila, const QString& rotulo, QWidget* control) {
  auto* columna = new QVBoxLayout;
  columna->addWidget(new QLabel(rotulo, control->parentWidget()));
  columna->addWidget(control);
  fila->addLayout(columna);
}
inline QLineEdit* CajaTurno(QWidget* padre) {
  auto* e = new QLineEdit(padre);
  e->setObjectName(QStringLiteral("TurnoEdit"));
  e->setMaxLength(1);
  e->setFixedWidth(40);
  return e;
}
inline QComboBox* ListaDesplegable(const QString& nombre, QWidget* padre) {
  auto* c = new QComboBox(padre);
  c->setObjectName(nombre);
  c->setMinimumWidth(80);
  return c;
}
inline QPushButton* Boton(const QString& nombre, const QString& texto, const QString& pista,
                          QWidget* padre) {
  auto* b = new QPushButton(texto, padre);
  b->setObjectName(nombre);
  b->setToolTip(pista);
  // Inside a dialog Qt makes push buttons auto-default, and Enter in an edit box could then press
  // this one.
  b->setAutoDefault(false);
  return b;
}
// Plain pointers that own nothing: the layout, labels and grid belong to Panel1, and Panel1 to the
// parent given to CreaPanelRecuentos.
struct PanelRecuentos {
  QWidget* Panel1 = nullptr;
  QVBoxLayout* Capa = nullptr;
  QLabel* GrupoLabel = nullptr;
  QLabel* TipoLabel = nullptr;
  ui::DbGrid* RecuentosDBGrid = nullptr;
};
inline PanelRecuentos CreaPanelRecuentos(QWidget* padre, bool) {
  PanelRecuentos p;
  p.Panel1 = new QWidget(padre);
  p.Panel1->setObjectName(QStringLiteral("Panel1"));
  p.Capa = new QVBoxLayout(p.Panel1);
  auto* rotulos = new QHBoxLayout;
  p.GrupoLabel = new QLabel(p.Panel1);
  p.GrupoLabel->setObjectName(QStringLiteral("GrupoLabel"));
  p.TipoLabel = new QLabel(p.Panel1);
  p.TipoLabel->setObjectName(QStringLiteral("TipoLabel"));
  rotulos->addWidget(p.GrupoLabel);
  rotulos->addWidget(p.TipoLabel);
  p.Capa->addLayout(rotulos);
  p.RecuentosDBGrid = new ui::DbGrid(p.Panel1);
  p.RecuentosDBGrid->setObjectName(QStringLiteral("RecuentosDBGrid"));
  p.RecuentosDBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  p.Capa->addWidget(p.RecuentosDBGrid);
  return p;
}
}  // namespace tav::common

namespace tav::statistics {

inline std::unique_ptr<data::TableDataset> AbreProv(const data::Databases& b, const QString& t,
                                                    const QString& tag) {
  return std::unique_ptr<data::TableDataset>(
      data::TableDataset::openOn(&b, nullptr, data::kTavDatos, t, tag, {.readOnly = true}));
}
// Calls `f` on each consecutive row whose `campo`, without trailing spaces, equals `clave`. The
// active tag must order the rows by that field, because the walk stops at the first different
// value. `clave` must carry no trailing spaces or nothing matches. `f` must leave the dataset on
// its row, since next() steps on from there.
template <class F>
void RecorreProv(data::TableDataset& ds, const QString& campo, const QString& clave, F f) {
  if (clave.isEmpty() || ds.isEmpty()) return;
  ds.findNearest(clave);
  for (; !ds.eof() && common::Clipper::RTrim(ds.field(campo)->asString()) == clave; ds.next()) f();
}

inline QStringList ListaNiveles(const data::Databases& b) {
  QStringList out;
  auto t = AbreProv(b, QStringLiteral("NIVELES"), QStringLiteral("NIVELES"));
  t->forEachRow([&] {
    out << t->field(QStringLiteral("NIVELES"))->asString().trimmed();
    return true;
  });
  return out;
}
struct EvaluacionNivel {
  QString clave, descripcion;
};
inline QList<EvaluacionNivel> EvaluacionesNivel(const data::Databases& b, const QString& nivel) {
  QList<EvaluacionNivel> out;
  auto t = AbreProv(b, QStringLiteral("EVALUACI"), QStringLiteral("NIVEL"));
  RecorreProv(*t, QStringLiteral("NIVEL"), nivel, [&] {
    out << EvaluacionNivel{t->field(QStringLiteral("CLAVE"))->asString().trimmed(),
                           t->field(QStringLiteral("DESCRIPCIO"))->asString().trimmed()};
  });
  return out;
}
// `nivelDefinido` tells two empty results apart: false when the level has no evaluations, true
// when it has some but none with the description sought.
struct ClaveEval {
  QString clave;
  bool nivelDefinido = false;
};
inline ClaveEval BuscaClaveEvaluacion(const data::Databases& b, const QString& nivel,
                                      const QString& desc) {
  ClaveEval r;
  for (const auto& e : EvaluacionesNivel(b, nivel)) {
    r.nivelDefinido = true;
    // The first match wins. The code is padded to three characters, so "1" becomes "1" and two
    // spaces. The descriptions were trimmed on reading, so `desc` must come trimmed too; case
    // counts.
    if (r.clave.isEmpty() && e.descripcion == desc) r.clave = common::Clipper::PadR(e.clave, 3);
  }
  return r;
}
inline QStringList ListaNotasSuspensas(const data::Databases& b, const QString& nivel) {
  QStringList out;
  auto t = AbreProv(b, QStringLiteral("NOTAS"), QStringLiteral("NIVTIP"));
  // The key is the level followed by the digit 1, so "ESO" walks the rows under "ESO1".
  RecorreProv(*t, QStringLiteral("NIVTIP"), nivel + QLatin1Char('1'), [&] {
    if (!t->field(QStringLiteral("APROBADA"))->asBoolean())
      out << t->field(QStringLiteral("CLAVE"))->asString().trimmed();
  });
  return out;
}
// Rounds to one decimal and writes it with a comma, without a needless zero: 1 of 3 gives "33,3",
// 1 of 2 gives "50", 1 of 200 gives ",5". A zero count or a total of zero or less gives an empty
// text.
inline QString TextoPorcentaje(int c, int d) {
  if (d <= 0 || c == 0) return {};
  const double v = std::round(c * 1000.0 / d) / 10.0;
  QString s = QString::number(v, 'f', 1);
  // This cut must come before the next one: 1 of 3000 rounds to "0.0" and stays "0", whereas
  // dropping the leading zero first would leave nothing.
  if (s.endsWith(QLatin1String(".0"))) s.chop(2);
  if (s.startsWith(QLatin1String("0."))) s.remove(0, 1);
  s.replace(QLatin1Char('.'), QLatin1Char(','));
  return s;
}
// Turns a text of TextoPorcentaje into one with a point and one decimal: "33,3" gives "33.3", "50"
// gives "50.0", and an empty text stays empty.
inline QString CambiaComaPorPunto(const QString& s) {
  if (s.isEmpty()) return s;
  const int i = s.indexOf(QLatin1Char(','));
  if (i >= 0) return s.left(i) + QLatin1Char('.') + s.mid(i + 1, 1);
  return s + QStringLiteral(".0");
}
// The file number fills six places and the evaluation code up to three more. The code loses its
// trailing spaces because RecorreProv compares against trimmed values: "123" with "1" padded to
// three gives "123", three spaces and "1".
inline QString ClaveNotas(const QString& exped, const QString& clave) {
  return (common::Clipper::PadR(exped, 6) + common::Clipper::RTrim(clave)).left(9);
}
struct FilaNota {
  QString asig, not1;
};
class LectorNotas {
 public:
  LectorNotas(const data::Databases& b, const QString& clave)
      : t_(AbreProv(b, QStringLiteral("ALUMNOT"), QStringLiteral("EXPEDEVAL"))), clave_(clave) {}
  // The table stays open between calls and each call searches afresh, so pupils may be asked for
  // in any order. The texts are returned as stored, untrimmed.
  QList<FilaNota> Filas(const QString& exped) {
    QList<FilaNota> out;
    RecorreProv(*t_, QStringLiteral("EXPEDEVAL"), ClaveNotas(exped, clave_), [&] {
      out << FilaNota{t_->field(QStringLiteral("ASIG"))->asString(),
                      t_->field(QStringLiteral("NOT1"))->asString()};
    });
    return out;
  }

 private:
  std::unique_ptr<data::TableDataset> t_;
  QString clave_;
};

}  // namespace tav::statistics
