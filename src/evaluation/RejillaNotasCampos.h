#pragma once
// The field names and the general fields that the grade grid's own files share: not for use
// outside the grid.
#include <QString>

namespace tav::evaluation {

const QString kExpedEval = QStringLiteral("EXPEDEVAL");
const QString kExped = QStringLiteral("EXPED");
const QString kAsig = QStringLiteral("ASIG");
const QString kCurso = QStringLiteral("CURSO");
const QString kNombre = QStringLiteral("NOMBRE");
const QString kDni = QStringLiteral("DNI");
const QString kAsignatura = QStringLiteral("ASIGNATURA");
const QString kAsigAprob = QStringLiteral("ASIGAPROB");
const QString kAsigExent = QStringLiteral("ASIGEXENT");

// The fields of content 8, in the grid's order, with the ALUMOBS field each one is written to.
struct CampoGeneral {
  const char* temporal;
  const char* ficha;
  const char* titulo;
  int ancho;
};
constexpr CampoGeneral kGenerales[] = {
    {"OBS1", "OBS1", "Obs. 1", 3},     {"OBS2", "OBS2", "Obs. 2", 3},
    {"OBS3", "OBS3", "Obs. 3", 3},     {"COM1", "COM1", "Com. 1", 3},
    {"COM2", "COM2", "Com. 2", 3},     {"COM3", "COM3", "Com. 3", 3},
    {"PROM", "PROMO", "Promoción", 1}, {"CONS", "CONSEJO", "C.Orient.", 1}};

}  // namespace tav::evaluation
