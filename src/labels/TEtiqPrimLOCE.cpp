#include "labels/TEtiqPrimLOCE.h"

namespace tav::labels {

namespace {

const QString kBlanco = QStringLiteral(" ");

// Capitals and lower case change the letters A to Z only: the school's accents stay as written.
QString CambiaAZ(QString t, bool mayusculas) {
  for (QChar& c : t) {
    const char16_t u = c.unicode();
    if (mayusculas && u >= u'a' && u <= u'z') c = QChar(u - 32);
    if (!mayusculas && u >= u'A' && u <= u'Z') c = QChar(u + 32);
  }
  return t;
}

}  // namespace

TEtiqPrimLOCE::TEtiqPrimLOCE(const ContextoEtiquetas& contexto)
    : TEtiqPlan(contexto, QStringLiteral("ETIQPRIMLOCE")) {}

void TEtiqPrimLOCE::ColocaElementos() {
  const auto T = [this](int n) { return TextoEtiqueta(QStringLiteral("T%1").arg(n)); };
  // The cycle of the kind: 0, 1 or 2 for kinds 12, 13 and 14.
  const int ciclo = std::clamp(Seleccion.Tipo - 12, 0, 2);
  Lineas("");
  TamanoLetra = 10;
  PonEtiqueta(T(1), kCentro, 20, 2, 80, 5);
  TamanoLetra = 9;
  AjusteLinea = true;  // the title, the sentence and the meeting line take two lines or more
  PonEtiqueta(CambiaAZ(T(2 + ciclo), true) + kBlanco + T(5), kCentro, 20, 7, 80, 10);
  TamanoLetra = 8;
  frase_ = PonEtiqueta(T(7), kIzquierda, 5, 15, 105, 20);
  AjusteLinea = false;
  Lineas("TBLR");
  PonEtiqueta(T(9), kCentro, 1, 30, 69, 5);
  Lineas("TBR");
  PonEtiqueta(T(10), kCentro, 70, 30, 40, 5);
  filas_.clear();
  for (int r = 1; r <= 10; ++r) {
    Lineas("BLR");
    const int area = PonEtiqueta(kBlanco, kIzquierda, 1, 30 + 5 * r, 69, 5);
    Lineas("BR");
    filas_.append({area, PonEtiqueta(kBlanco, kCentro, 70, 30 + 5 * r, 40, 5)});
  }
  Lineas("");
  PonEtiqueta(T(11), kDerecha, 5, 88, 100, 5);
  PonEtiqueta(T(12), kIzquierda, 5, 95, 30, 5);
  PonEtiqueta(T(13), kIzquierda, 80, 95, 30, 5);
  PonEtiqueta(T(15), kCentro, 5, 105, 100, 5);
  PonEtiqueta(T(14), kIzquierda, 5, 115, 30, 5);
  PonEtiqueta(T(14), kIzquierda, 80, 115, 30, 5);
  // The next cycle's word; none after the third, which promotes to secondary school.
  const QString siguiente = ciclo == 0 ? T(3) : ciclo == 1 ? T(4) : QString();
  PonEtiqueta(CambiaAZ(T(16) + kBlanco + siguiente, true), kCentro, 5, 120, 100, 5);
  AjusteLinea = true;
  PonEtiqueta(T(17) + kBlanco + Seleccion.Grupo + kBlanco + T(18) +
                  QStringLiteral(" ________________ ") + T(19 + ciclo),
              kIzquierda, 5, 125, 100, 10);
  PonEtiqueta(T(22), kIzquierda, 80, 130, 30, 15);
  AjusteLinea = false;
  PonEtiqueta(T(15), kCentro, 5, 145, 100, 5);
  PonEtiqueta(T(14), kIzquierda, 80, 155, 30, 5);
}

void TEtiqPrimLOCE::RellenaEtiqueta(const Alumno& a) {
  const auto T = [this](int n) { return TextoEtiqueta(QStringLiteral("T%1").arg(n)); };
  const int ciclo = std::clamp(Seleccion.Tipo - 12, 0, 2);
  Rellena(frase_,
          (QStringList{T(6)} + Nombre(a) + QStringList{T(7), CambiaAZ(T(2 + ciclo), false), T(8)})
              .join(kBlanco));
  const auto t = RellenaPrimaria(DatosDe(a), Consultas(), Seleccion.EvalJunio, true);
  for (int i = 0; i < filas_.size(); ++i)
    for (int k = 0; k < 2; ++k) Rellena(filas_[i][k], t[i][k]);
}

}  // namespace tav::labels
