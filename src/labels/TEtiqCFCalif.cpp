/*
 * Prints a sentence about the pupil and a table of four columns whose contents are worked out by
 * RellenaCFCalif. The layout step stores the index of the sentence and four indices for each row;
 * the fill step copies the result into them cell by cell. The column order in filas_ must
 * therefore match the order of the cells in that result.
 */
#include "labels/TEtiqCFCalif.h"

#include "common/ContextoPrincipal.h"
#include "labels/TEtiqCF.h"

namespace tav::labels {

namespace {
const QString kBlanco = QStringLiteral(" ");
}

TEtiqCFCalif::TEtiqCFCalif(const ContextoEtiquetas& contexto)
    : TEtiqPlan(contexto, QStringLiteral("ETIQCFCALIFICACIONES")) {}

void TEtiqCFCalif::PreparaEtiquetas() {
  // The warning comes before the base step, so the user reads it before the labels are prepared.
  AvisoMediaAnterior(Contexto);
  TEtiqPlan::PreparaEtiquetas();
}

void TEtiqCFCalif::ColocaElementos() {
  const auto T = [this](int n) { return TextoEtiqueta(QStringLiteral("T%1").arg(n)); };
  const int ano = Principal.Ano;
  TamanoLetra = 7;
  Lineas("B");
  PonEtiqueta(T(1), kDerecha, 1, 1, 118, 3);
  Lineas("");
  TamanoLetra = 10;
  PonEtiqueta(T(2), kCentro, 1, 10, 118, 5);
  TamanoLetra = 7;
  // AjusteLinea is a setting that stays on for the labels placed after it, so it is switched off
  // again once the sentence is placed.
  AjusteLinea = true;  // the sentence grows with its lines
  frase_ = PonEtiqueta(kBlanco, kIzquierda, 1, 15, 118, 15, true);
  AjusteLinea = false;
  PonEtiqueta(T(5) + kBlanco + QStringLiteral("%1/%2").arg(ano).arg(ano + 1), kIzquierda, 1, 25, 60,
              5);
  PonEtiqueta(T(6), kDerecha, 60, 25, 58, 5);
  TamanoLetra = 6;
  Lineas("TBLR");
  PonEtiqueta(T(7), kCentro, 1, 34, 40, 8);
  Lineas("TBR");
  PonEtiqueta(T(8), kCentro, 40, 34, 10, 8);
  PonEtiqueta(T(9), kCentro, 50, 34, 68, 4);
  Lineas("BR");
  PonEtiqueta(T(10), kCentro, 50, 38, 34, 4);
  PonEtiqueta(T(11), kCentro, 84, 38, 34, 4);
  TamanoLetra = 8;
  filas_.clear();
  for (int i = 1; i <= 10; ++i) {
    // Row i sits at 38 + 4 * i: the first at 42, under the heads, and the tenth at 78, ending at
    // 82 where the signature boxes start.
    const double y = 38 + 4 * i;
    Lineas("BLR");
    const int codigo = PonEtiqueta(kBlanco, kCentro, 1, y, 40, 4);
    Lineas("BR");
    const int curso = PonEtiqueta(kBlanco, kCentro, 40, y, 10, 4);
    const int ordinaria = PonEtiqueta(kBlanco, kCentro, 50, y, 34, 4);
    // The array follows the columns from left to right: code, course, ordinary and extraordinary
    // mark. RellenaEtiqueta relies on this when it pairs index k with cell k.
    filas_.append({codigo, curso, ordinaria, PonEtiqueta(kBlanco, kCentro, 84, y, 34, 4)});
  }
  TamanoLetra = 6;
  Lineas("");
  AjusteLinea = true;  // the notes beside the signatures grow with their lines
  PonEtiqueta(T(12), kIzquierda, 1, 90, 45, 8, true);
  PonEtiqueta(T(13), kIzquierda, 1, 96, 45, 8, true);
  PonEtiqueta(T(14) + T(15), kIzquierda, 1, 102, 45, 50, true);
  AjusteLinea = false;
  Lineas("TBLR");
  PonEtiqueta(T(16), kCentro, 49.8, 82, 34, 50);
  Lineas("TBR");
  PonEtiqueta(T(16), kCentro, 84, 82, 34, 50);
  Lineas("");
  // The same texts go into both boxes, drawn before without text of their own except T16; x is the
  // left edge of each box.
  for (double x : {50.0, 84.0}) {
    PonEtiqueta(T(17), kCentro, x, 88, 34, 4);
    PonEtiqueta(T(18), kCentro, x, 110, 34, 4);
    AjusteLinea = true;
    PonEtiqueta(T(19) + kBlanco + Centro(QStringLiteral("SECRETARIO")), kCentro, x, 124, 34, 8,
                true);
    AjusteLinea = false;
  }
}

void TEtiqCFCalif::RellenaEtiqueta(const Alumno& a) {
  const auto T = [this](int n) { return TextoEtiqueta(QStringLiteral("T%1").arg(n)); };
  // The whole sentence is put together again for each pupil, since the placed label holds just a
  // blank.
  Rellena(frase_,
          (QStringList{T(3)} + Nombre(a) + QStringList{T(4), Seleccion.CicloF, Seleccion.Grado})
              .join(kBlanco));
  const auto t = RellenaCFCalif(DatosDe(a), Consultas(), Seleccion.EvalJunio, Seleccion.EvalSept);
  // All four cells of every placed row are rewritten, so rows beyond this pupil's modules do not
  // keep older contents.
  for (int i = 0; i < filas_.size(); ++i)
    for (int k = 0; k < 4; ++k) Rellena(filas_[i][k], t[i][k]);
}

}  // namespace tav::labels
