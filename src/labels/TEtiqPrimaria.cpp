/*
 * Lays out a primary-school label once and then refills its changing parts for each pupil.
 * ColocaElementos places the texts, an empty ten-row table and the signatures, and keeps the
 * indexes of the elements that change; RellenaEtiqueta writes the pupil's name, the group and the
 * grade rows into those indexes, so it depends on the layout having been made first. The texts
 * come from the settings, with a built-in one for a key that does not exist there.
 */
#include "labels/TEtiqPrimaria.h"

#include "common/ContextoPrincipal.h"
#include "data/Rows.h"
#include "labels/TextoConDefecto.h"

namespace tav::labels {

namespace {

const QString kBlanco = QStringLiteral(" ");

// The built-in texts, key T1 first.
const char* const kTextos[] = {
    "RESULTADOS DE LA EVALUACIÓN",
    "PRIMER CICLO DE LA EDUCACIÓN PRIMARIA",
    "SEGUNDO CICLO DE LA EDUCACIÓN PRIMARIA",
    "TERCER CICLO DE LA EDUCACIÓN PRIMARIA",
    "El alumno/a",
    "ha obtenido, en el primer ciclo de la enseñanza Primaria",
    "ha obtenido, en el segundo ciclo de la enseñanza Primaria",
    "ha obtenido, en el tercer ciclo de la enseñanza Primaria",
    "los siguientes resultados:",
    "ÁREAS",
    "RESULT. DE LA EVALUACIÓN",
    "_______________________, a  ____  de  _______________de_____",
    "V.ºB.º EL/LA DIRECTOR/A",
    "EL/LA SECRETARIO/A",
    "Fdo.:",
    "PROMOCIÓN AL SEGUNDO CICLO",
    "PROMOCIÓN AL TERCER CICLO",
    "PROMOCIÓN A LA ETAPA DE EDUCACIÓN SECUNDARIA OBLIGATORIA",
    "En la sesión de evaluación del grupo",
    "de fecha _____________",
    "se decidió la promoción del alumno/a al segundo ciclo de Educación Primaria",
    "se decidió la promoción del alumno/a al tercer ciclo de Educación Primaria",
    "se decidió la promoción del alumno/a a la etapa de Educ. Secundaria Obligatoria",
    "V.ºB.º EL/LA TUTOR/A",
};

}  // namespace

TEtiqPrimaria::TEtiqPrimaria(const ContextoEtiquetas& contexto)
    : TEtiqPlan(contexto, QStringLiteral("ETIQPRIMARIA")),
      textos_(common::AjustesPrograma::de(contexto.principal, common::kTextosIni)) {}

QString TEtiqPrimaria::TextoEtiqueta(int numero) {
  const QString clave = QStringLiteral("T%1").arg(numero);
  TEtiqBase::TextoEtiqueta(clave);  // counted among the texts the label asks for
  // The array starts at 0 and the keys at T1, so T24 reads element 23; numero has to stay within 1
  // to 24.
  return TextoConDefecto(textos_, QStringLiteral("ETIQPRIMARIA"), clave,
                         QString::fromUtf8(kTextos[numero - 1]));
}

void TEtiqPrimaria::ColocaElementos() {
  const auto T = [this](int n) { return TextoEtiqueta(n); };
  // The cycle of the kind: 0, 1 or 2 for kinds 9, 10 and 11.
  const int ciclo = std::clamp(Seleccion.Tipo - 9, 0, 2);
  // The group's tutor.
  QString tutor;
  {
    auto t = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("PROFESOR"),
                             QStringLiteral("TNCG"));
    for (data::TableDataset& r :
         data::walk(*t, QStringLiteral("TNCG"),
                    Seleccion.Turno + Seleccion.Nivel + Seleccion.Curso + Seleccion.Grupo)) {
      // The first row found gives the tutor. With none the name stays empty and the signature line
      // shows just its "Fdo.:" text.
      tutor = data::text(r, QStringLiteral("NOMBRE"));
      break;
    }
  }
  Lineas("");
  TamanoLetra = 11;
  PonEtiqueta(T(1), kCentro, 0, 1, 120, 5);
  TamanoLetra = 10;
  // The texts of the three cycles stand together, so ciclo is added to the first: kind 10 gives
  // ciclo 1 and takes T3 here, T7, T17 and T22 further down.
  PonEtiqueta(T(2 + ciclo), kCentro, 0, 7, 120, 5);
  TamanoLetra = 9;
  // The texts of the per-pupil lines, read once.
  alumnoTexto_ = T(5);
  alumno_ = PonEtiqueta(alumnoTexto_, kIzquierda, 10, 15, 110, 5);
  PonEtiqueta(T(6 + ciclo), kIzquierda, 5, 20, 120, 5);
  PonEtiqueta(T(9), kIzquierda, 5, 25, 120, 5);
  Lineas("TBLR");
  PonEtiqueta(T(10), kCentro, 1, 30, 69, 5);
  Lineas("TBR");
  PonEtiqueta(T(11), kCentro, 70.2, 30, 49, 5);
  // Indexes from an earlier layout would point to the wrong elements, so the list starts empty.
  filas_.clear();
  for (int r = 1; r <= 10; ++r) {
    Lineas("BLR");
    // Rows 1 to 10 start at heights 35 to 80, directly under the heading at 30, and the last ends
    // at 85, above the date line at 90.
    const int area = PonEtiqueta(kBlanco, kIzquierda, 1, 30 + 5 * r, 69, 5);
    Lineas("BR");
    filas_.append({area, PonEtiqueta(kBlanco, kCentro, 70, 30 + 5 * r, 49, 5)});
  }
  Lineas("");
  PonEtiqueta(T(12), kCentro, 1, 90, 120, 5);
  PonEtiqueta(T(13), kCentro, 1, 100, 59, 5);
  PonEtiqueta(T(14), kCentro, 60, 100, 59, 5);
  const QString fdo = T(15) + kBlanco;
  PonEtiqueta(fdo + Centro(QStringLiteral("DIRECTOR")), kCentro, 1, 115, 59, 5);
  PonEtiqueta(fdo + Centro(QStringLiteral("SECRETARIO")), kCentro, 60, 115, 59, 5);
  TamanoLetra = 10;
  PonEtiqueta(T(16 + ciclo), kCentro, 0, 125, 120, 5);
  TamanoLetra = 9;
  reunionTexto_ = T(19);
  fechaTexto_ = T(20);
  // This text holds the place; RellenaEtiqueta replaces it with one that has the group between the
  // two parts.
  reunion_ = PonEtiqueta(reunionTexto_ + QStringLiteral("     ") + fechaTexto_, kIzquierda, 1, 130,
                         110, 5);
  PonEtiqueta(T(21 + ciclo), kIzquierda, 1, 135, 120, 5);
  PonEtiqueta(T(24), kIzquierda, 60, 140, 60, 5);
  PonEtiqueta(fdo + tutor, kIzquierda, 60, 155, 60, 5);
}

void TEtiqPrimaria::RellenaEtiqueta(const Alumno& a) {
  Rellena(alumno_, (QStringList{alumnoTexto_} + Nombre(a)).join(kBlanco));
  Rellena(reunion_, QStringList{reunionTexto_, Seleccion.Grupo, fechaTexto_}.join(kBlanco));
  // The result is read by position, so it must hold at least as many rows as filas_, with two
  // texts in each.
  const auto t = RellenaPrimaria(DatosDe(a), Consultas(), Seleccion.EvalJunio, false);
  for (int i = 0; i < filas_.size(); ++i)
    for (int k = 0; k < 2; ++k) Rellena(filas_[i][k], t[i][k]);
}

}  // namespace tav::labels
