/*
 * Prints an enrolment sentence, a table of modules with three columns, and a block of fixed notes,
 * dotted lines and signatures. ColocaElementos records the index of the sentence and of the table
 * cells, and RellenaEtiqueta fills them from RellenaCFMatricula, to which it passes a changed copy
 * of the usual queries. No evaluation is passed along, as this label carries no marks.
 */
#include "labels/TEtiqCFMatricula.h"

#include "common/ContextoPrincipal.h"
#include "labels/TEtiqCF.h"

namespace tav::labels {

namespace {

const QString kBlanco = QStringLiteral(" ");

// The text followed by dots up to 100 characters.
QString Puntos(const QString& t) { return t.leftJustified(100, u'.'); }

}  // namespace

TEtiqCFMatricula::TEtiqCFMatricula(const ContextoEtiquetas& contexto)
    : TEtiqPlan(contexto, QStringLiteral("ETIQCFMATRICULA")) {}

void TEtiqCFMatricula::PreparaEtiquetas() {
  // The warning about the earlier mean comes first here as well, although this label prints no
  // mean.
  AvisoMediaAnterior(Contexto);
  TEtiqPlan::PreparaEtiquetas();
}

void TEtiqCFMatricula::ColocaElementos() {
  const auto T = [this](int n) { return TextoEtiqueta(QStringLiteral("T%1").arg(n)); };
  const int ano = Principal.Ano;
  TamanoLetra = 7;
  Lineas("B");
  PonEtiqueta(T(1), kIzquierda, 1, 1, 118, 3);
  Lineas("");
  TamanoLetra = 10;
  PonEtiqueta(T(2), kCentro, 1, 10, 118, 5);
  TamanoLetra = 7;
  AjusteLinea = true;  // the sentence grows with its lines
  frase_ = PonEtiqueta(kBlanco, kIzquierda, 1, 15, 118, 25, true);
  AjusteLinea = false;
  PonEtiqueta(T(7) + kBlanco + QStringLiteral("%1/%2").arg(ano).arg(ano + 1), kDerecha, 1, 30, 115,
              5);
  TamanoLetra = 6;
  Lineas("TBLR");
  PonEtiqueta(T(8), kCentro, 1, 35, 25, 4);
  Lineas("TBR");
  PonEtiqueta(T(9), kCentro, 25, 35, 80, 4);
  PonEtiqueta(T(10), kCentro, 105, 35, 13, 4);
  TamanoLetra = 8;
  filas_.clear();
  for (int i = 1; i <= 10; ++i) {
    // Row i sits at 35 + 4 * i: the first at 39, right under the heads, and the tenth at 75,
    // ending at 79, just above the notes that begin at 80.
    const double y = 35 + 4 * i;
    Lineas("BLR");
    const int codigo = PonEtiqueta(kBlanco, kCentro, 1, y, 25, 4);
    Lineas("BR");
    const int nombre = PonEtiqueta(kBlanco, kIzquierda, 25, y, 80, 4);
    // The order code, name, course must stay the same as that of the cells RellenaCFMatricula
    // returns, because the fill step matches them by position.
    filas_.append({codigo, nombre, PonEtiqueta(kBlanco, kCentro, 105, y, 13, 4)});
  }
  TamanoLetra = 6;
  Lineas("");
  PonEtiqueta(T(11), kIzquierda, 1, 80, 118, 4);
  PonEtiqueta(T(12), kIzquierda, 1, 83, 118, 4);
  AjusteLinea = true;  // the notes of two lines
  PonEtiqueta(T(13) + kBlanco + T(14), kIzquierda, 1, 86, 118, 8);
  PonEtiqueta(T(15), kIzquierda, 1, 92, 118, 8);
  AjusteLinea = false;
  PonEtiqueta(T(16), kIzquierda, 1, 100, 118, 4);
  // Puntos pads by characters, not by width: a text of 30 characters gets 70 dots, and one of 100
  // or more is kept whole without dots. The printed length still varies with the font.
  PonEtiqueta(Puntos(T(17)), kIzquierda, 10, 104, 100, 4);
  PonEtiqueta(Puntos(T(18)), kIzquierda, 10, 107, 100, 45);
  PonEtiqueta(Puntos(T(19)), kIzquierda, 10, 110, 100, 4);
  PonEtiqueta(Puntos(T(20)), kIzquierda, 10, 113, 100, 4);
  PonEtiqueta(T(21), kCentro, 1, 130, 118, 5);
  // Both captions are one centred label, held apart by 58 blanks; changing either text or the
  // blanks shifts both of them. The line of names below works the same way with 38.
  PonEtiqueta(T(22) + QString(58, u' ') + T(23), kCentro, 1, 135, 118, 5);
  PonEtiqueta(T(24) + kBlanco + Centro(QStringLiteral("DIRECTOR")) + QString(38, u' ') + T(24) +
                  kBlanco + Centro(QStringLiteral("SECRETARIO")),
              kCentro, 1, 150, 118, 5);
}

void TEtiqCFMatricula::RellenaEtiqueta(const Alumno& a) {
  const auto T = [this](int n) { return TextoEtiqueta(QStringLiteral("T%1").arg(n)); };
  Rellena(frase_, (QStringList{T(3)} + Nombre(a) +
                   QStringList{T(4), Centro(QStringLiteral("NOMBRE")), T(5), Seleccion.CicloF,
                               Seleccion.Grado, T(6)})
                      .join(kBlanco));
  // A module whose name was left empty shows its code.
  labels::Consultas c = Consultas();
  // Only this local copy of the queries gets the fallback, so other uses of Consultas() keep the
  // plain name. The lambda calls the form's own NombreAsignatura and holds this, so the copy must
  // not outlive the form.
  c.NombreAsignatura = [this](const QString& asig) {
    const QString n = NombreAsignatura(asig);
    return n.isEmpty() ? asig : n;
  };
  const auto t = RellenaCFMatricula(DatosDe(a), c);
  // Rows without a module are written too, which clears what an earlier pupil left there.
  for (int i = 0; i < filas_.size(); ++i)
    for (int k = 0; k < 3; ++k) Rellena(filas_[i][k], t[i][k]);
}

}  // namespace tav::labels
