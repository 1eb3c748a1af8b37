/*
 * Builds a label of modules, marks and a closing mean, and holds the warning about the earlier
 * mean that the other vocational-cycle forms call too. PreparaEtiquetas loads the modality names
 * into a hash and opens the pupils table before it hands over to the base class. ColocaElementos
 * stores the indices of the changing texts, and RellenaEtiqueta writes to them, taking the rows
 * from RellenaCF and passing that same result to MediaCF for the mean.
 */
#include "labels/TEtiqCF.h"

#include "common/ContextoPrincipal.h"
#include "core/Formats.h"
#include "data/Rows.h"
#include "ui/MessageBox.h"

namespace tav::labels {

namespace {
const QString kBlanco = QStringLiteral(" ");
}

void AvisoMediaAnterior(const ContextoEtiquetas& contexto) {
  if (contexto.seleccion.Media != 2) return;
  ui::information(contexto.propietario,
                  QStringLiteral("¡ATENCIÓN! Se ha marcado utilizar la nota media del curso "
                                 "anterior. Se puede calcular automáticamente en Evaluación/Nota "
                                 "media curso anterior o escribirla en el campo correspondiente "
                                 "en Matrícula/Datos de alumnos."));
}

TEtiqCF::TEtiqCF(const ContextoEtiquetas& contexto)
    : TEtiqPlan(contexto, QStringLiteral("ETIQCF")) {}

void TEtiqCF::PreparaEtiquetas() {
  AvisoMediaAnterior(Contexto);
  const auto& bases = Principal.Bases;
  {
    // The inner block closes this table as soon as the hash is filled; ALUMNOS, opened after it,
    // stays open as a member because RellenaEtiqueta looks up a row in it for each pupil.
    auto t = data::openTable(bases, data::kTavDatos, QStringLiteral("MODAL"),
                             QStringLiteral("NIVCUROPC"));
    // The empty prefix walks the whole index. Should a key come up twice, insert replaces the
    // earlier entry, so the last row read wins.
    for (data::TableDataset& r : data::walkPrefix(*t, QStringLiteral("NIVCUROPC"), {}))
      modalidades_.insert(
          data::text(r, QStringLiteral("NIVCUROPC")),
          {data::text(r, QStringLiteral("MODALIDAD")), data::text(r, QStringLiteral("SUBMODAL")),
           data::text(r, QStringLiteral("SUBSUBMOD"))});
  }
  // The earlier mean and its subjects, NUM6 and NUM7 of the pupil's row.
  alumnos_ =
      data::openTable(bases, data::kTavDatos, QStringLiteral("ALUMNOS"), QStringLiteral("EXPED"));
  // The base step comes last so that whatever it starts finds the hash and the pupils table ready.
  TEtiqPlan::PreparaEtiquetas();
}

void TEtiqCF::ColocaElementos() {
  const auto T = [this](int n) { return TextoEtiqueta(QStringLiteral("T%1").arg(n)); };
  const int ano = Principal.Ano;
  Lineas("");
  TamanoLetra = 11;
  PonEtiqueta(T(1), kCentro, 1, 1, 118, 5);
  TamanoLetra = 9;
  PonEtiqueta(T(2) + kBlanco + QStringLiteral("%1/%2").arg(ano).arg(ano + 1), kIzquierda, 1, 10,
              118, 5);
  regimen_ = PonEtiqueta(kBlanco + T(3) + QString(22, u'_'), kIzquierda, 60, 10, 58, 5);
  alumno_ = PonEtiqueta(T(4), kIzquierda, 1, 15, 118, 5);
  curso_ = PonEtiqueta(QStringList{T(6), Seleccion.Curso, T(7), Seleccion.CicloF}.join(kBlanco),
                       kIzquierda, 1, 20, 118, 5);
  ciclo_ = PonEtiqueta(QStringList{T(8), Seleccion.De, T(9), Seleccion.Grado, T(10)}.join(kBlanco),
                       kIzquierda, 1, 25, 120, 5);
  TamanoLetra = 8;
  Lineas("TBLR");
  PonEtiqueta(T(11), kCentro, 60, 34, 59, 4);
  PonEtiqueta(T(12), kCentro, 1, 38, 59, 8);
  Lineas("BR");
  PonEtiqueta(T(13), kCentro, 60, 38, 29.5, 8);
  // Both sitting heads are 8 high, from 38 to 46, and the borderless subheads placed next at 42
  // share their lower half.
  PonEtiqueta(T(13), kCentro, 89.5, 38, 29.5, 8);
  Lineas("");
  PonEtiqueta(T(14), kCentro, 60, 42, 29, 4);
  PonEtiqueta(T(15), kCentro, 89, 42, 29, 4);
  filas_.clear();
  for (int i = 1; i <= 15; ++i) {
    // Row i sits at 42 + 4 * i: the first at 46, right under the heads, and the fifteenth at 102,
    // ending at 106 where the line of the mean begins. Another row would run into that line.
    const double y = 42 + 4 * i;
    Lineas("BLR");
    const int nombre = PonEtiqueta(kBlanco, kIzquierda, 1, y, 59, 4);
    const int ordinaria = PonEtiqueta(kBlanco, kCentro, 60, y, 29.5, 4);
    Lineas("BR");
    filas_.append({nombre, ordinaria, PonEtiqueta(kBlanco, kCentro, 89.5, y, 29.5, 4)});
  }
  Lineas("BLR");
  media_ = PonEtiqueta({}, kIzquierda, 1, 106, 118, 4);
  TamanoLetra = 7;
  // The signature boxes are empty bordered labels; their three texts go over them without borders,
  // so that no lines are drawn between the texts.
  PonEtiqueta({}, kCentro, 60, 110, 29.5, 50);
  Lineas("BR");
  PonEtiqueta({}, kCentro, 89.5, 110, 29.5, 50);
  Lineas("");
  for (double x : {60.0, 89.5}) {
    PonEtiqueta(T(16), kCentro, x, 112, 29.5, 4);
    PonEtiqueta(T(17), kCentro, x, 120, 29.5, 5);
    PonEtiqueta(T(18), kCentro, x, 145, 29.5, 5);
  }
}

void TEtiqCF::RellenaEtiqueta(const Alumno& a) {
  const auto T = [this](int n) { return TextoEtiqueta(QStringLiteral("T%1").arg(n)); };
  if (const QString r = a.value(QStringLiteral("OFLIB")); !r.isEmpty())
    Rellena(regimen_, QStringLiteral("Régimen: ") + r);
  Rellena(alumno_, (QStringList{T(4)} + Nombre(a) + QStringList{T(5)}).join(kBlanco));
  // The key has to be joined in the order of NIVCUROPC: level, course, option. Without a match the
  // course and cycle lines are not rewritten here.
  const auto m =
      modalidades_.constFind(Seleccion.Nivel + Seleccion.Curso + a.value(QStringLiteral("OPCION")));
  if (m != modalidades_.cend()) {
    if (!m->modalidad.isEmpty())
      Rellena(curso_, QStringList{T(6), Seleccion.Curso, T(7), m->modalidad}.join(kBlanco));
    // The two parts fall back separately: an empty submodal gives way to Seleccion.De and an empty
    // subsubmod to Seleccion.Grado, so one can come from the table and the other from the
    // selection.
    Rellena(ciclo_, QStringList{T(8), m->submodal.isEmpty() ? Seleccion.De : m->submodal, T(9),
                                m->subsubmod.isEmpty() ? Seleccion.Grado : m->subsubmod, T(10)}
                        .join(kBlanco));
  }
  const FilasCF f = RellenaCF(DatosDe(a), Consultas(), Seleccion.EvalJunio, Seleccion.EvalSept);
  // Every cell is written, blank ones included, so no mark of the pupil before stays in a row this
  // pupil does not use. Celdas must hold at least as many rows as were placed.
  for (int i = 0; i < filas_.size(); ++i)
    for (int c = 0; c < 3; ++c) Rellena(filas_[i][c], f.Celdas[i][c]);
  // Both values stay 0 when the pupil has no row in ALUMNOS, and MediaCF receives them like that.
  double num6 = 0, num7 = 0;
  if (alumnos_->findKey(a.value(QStringLiteral("EXPED")))) {
    num6 = alumnos_->field(QStringLiteral("NUM6"))->asFloat();
    num7 = alumnos_->field(QStringLiteral("NUM7"))->asFloat();
  }
  // MediaCF may give no value, and then nothing is written on the line of the mean.
  if (const auto media = MediaCF(Seleccion.Media, f, num6, num7))
    Rellena(media_, kBlanco + T(19) + kBlanco + core::formatNumber(*media, 2));
}

}  // namespace tav::labels
