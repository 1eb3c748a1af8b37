/*
 * Prints a certificate-like label with four columns, drawing on the current course and earlier
 * ones. PreparaEtiquetas opens the courses through CursosFinalEso and goes on to the base step
 * only if the current one is found. ColocaElementos stores the index of the pupil's line and of
 * the cells; RellenaEtiqueta gathers the choices of the selection, lets RellenaFinalEso work out
 * the rows and copies them over. The extraordinaria_ flag, set on construction, reaches both the
 * opening of the courses and the row calculation.
 */
#include "labels/TEtiqFEso.h"

#include "common/ContextoPrincipal.h"
#include "labels/CursosFinalEso.h"
#include "labels/FilasFinalEso.h"
#include "ui/MessageBox.h"

namespace tav::labels {

namespace {
const QString kBlanco = QStringLiteral(" ");
}

// The constructor without a flag stands for the ordinary case and delegates with false.
TEtiqFEso::TEtiqFEso(const ContextoEtiquetas& contexto) : TEtiqFEso(contexto, false) {}

TEtiqFEso::TEtiqFEso(const ContextoEtiquetas& contexto, bool extraordinaria)
    : TEtiqBase(contexto, QStringLiteral("ETIQFESO")), extraordinaria_(extraordinaria) {}

// Defined in this file because destroying the owned CursosFinalEso needs its complete type, which
// the include above provides.
TEtiqFEso::~TEtiqFEso() = default;

void TEtiqFEso::PreparaEtiquetas() {
  cursos_ = std::make_unique<CursosFinalEso>(Principal, extraordinaria_);
  // Without the current course the method stops before the base step, so no labels are prepared.
  if (!cursos_->Encontrado()) {
    ui::error(Contexto.propietario, QStringLiteral("ERROR: No encuentro curso actual"));
    return;
  }
  // Earlier courses that cannot be read are listed in a warning but do not stop the work.
  if (!cursos_->Avisos().isEmpty())
    ui::warning(Contexto.propietario,
                QStringLiteral("Estos cursos anteriores no se pueden leer:\n") +
                    cursos_->Avisos().join(QLatin1Char('\n')));
  TEtiqBase::PreparaEtiquetas();
}

void TEtiqFEso::ColocaElementos() {
  const auto T = [this](int n) { return TextoEtiqueta(QStringLiteral("T%1").arg(n)); };
  Lineas("");
  TamanoLetra = 11;
  PonEtiqueta(T(1), kCentro, 1, 1, 118, 5);
  TamanoLetra = 10;
  PonEtiqueta(T(2), kCentro, 1, 5, 118, 5);
  // Line wrapping is on for T3 alone, whose label is 10 high to hold two lines.
  AjusteLinea = true;
  PonEtiqueta(T(3), kCentro, 1, 10, 118, 10);
  AjusteLinea = false;
  TamanoLetra = 9;
  PonEtiqueta(QStringList{T(4), Centro(QStringLiteral("SECRETARIO")), T(5)}.join(kBlanco),
              kIzquierda, 1, 20, 118, 5);
  PonEtiqueta(T(6) + kBlanco + Centro(QStringLiteral("NOMBRE")), kIzquierda, 1, 25, 118, 5);
  alumno_ = PonEtiqueta(T(7), kIzquierda, 1, 30, 118, 5);
  PonEtiqueta(T(8), kIzquierda, 1, 35, 118, 5);
  PonEtiqueta(T(9), kIzquierda, 1, 40, 118, 5);
  TamanoLetra = 10;
  Lineas("TBLR");
  PonEtiqueta(T(10), kCentro, 1, 45, 56, 10);
  TamanoLetra = 8;
  Lineas("TBR");
  PonEtiqueta(T(11), kCentro, 57, 45, 20.5, 10);
  PonEtiqueta(T(12), kCentro, 77.5, 45, 41, 5);
  Lineas("BR");
  PonEtiqueta(T(13), kCentro, 77.5, 50, 20.5, 5);
  PonEtiqueta(T(14), kCentro, 98, 50, 20.5, 5);
  TamanoLetra = 6;
  filas_.clear();
  for (int r = 1; r <= FilasFinalEso::kFilas; ++r) {
    // Row r sits at 51 + 4 * r, so the first is at 55, where the heads that start at 45 and are 10
    // high end. The texts from 136 on are fixed, so raising kFilas needs a check that the last row
    // still ends above them.
    const double y = 51 + 4 * r;
    Lineas("BLR");
    const int asig = PonEtiqueta(kBlanco, kIzquierda, 1, y, 56, 4);
    Lineas("BR");
    const int segundo = PonEtiqueta(kBlanco, kCentro, 57, y, 20.5, 4);
    const int tercero = PonEtiqueta(kBlanco, kCentro, 77.5, y, 20.5, 4);
    filas_.append({asig, segundo, tercero, PonEtiqueta(kBlanco, kCentro, 98, y, 20.5, 4)});
  }
  Lineas("");
  PonEtiqueta(T(15), kIzquierda, 1, 136, 118, 5);
  PonEtiqueta(T(16), kIzquierda, 1, 140, 118, 5);
  PonEtiqueta(T(17), kIzquierda, 1, 148, 118, 5);
  PonEtiqueta(T(18), kCentro, 1, 153, 59, 5);
  PonEtiqueta(T(19), kCentro, 60, 153, 59, 5);
  PonEtiqueta(T(20) + kBlanco + Centro(QStringLiteral("DIRECTOR")), kCentro, 1, 166, 59, 5);
  PonEtiqueta(T(20) + kBlanco + Centro(QStringLiteral("SECRETARIO")), kCentro, 50, 166, 59, 5);
}

void TEtiqFEso::RellenaEtiqueta(const Alumno& a) {
  Rellena(alumno_,
          QStringList{TextoEtiqueta(QStringLiteral("T7")), a.value(QStringLiteral("NOMBRE")),
                      a.value(QStringLiteral("TTO")), a.value(QStringLiteral("APELLIDO1")),
                      a.value(QStringLiteral("APELLIDO2"))}
              .join(kBlanco));
  // The choices are handed over as plain values and two callbacks, so RellenaFinalEso needs no
  // access to the form. The callbacks hold this and are meant for the call below.
  EleccionFinalEso e;
  e.Nivel = Seleccion.Nivel;
  e.Curso2 = Seleccion.Curso2;
  e.Curso3 = Seleccion.Curso3;
  e.EvalJunio = Seleccion.EvalJunio;
  e.EvalSept = Seleccion.EvalSept;
  e.Extraordinaria = extraordinaria_;
  e.NombreAsignatura = [this](const QString& asig) { return NombreAsignatura(asig); };
  e.DescripcionNota = [this](const QString& nota) { return DescripcionNota(nota); };
  FilasFinalEso f;
  // cursos_ is dereferenced unchecked, so PreparaEtiquetas must have run before any label is
  // filled.
  RellenaFinalEso(*cursos_, e, a.value(QStringLiteral("EXPED")), f);
  // filas_ has kFilas rows, and k follows the column order used in the layout. Blank cells are
  // copied too, which clears the previous pupil's.
  for (int i = 0; i < filas_.size(); ++i)
    for (int k = 0; k < 4; ++k) Rellena(filas_[i][k], f.Celdas[i][k]);
}

}  // namespace tav::labels
