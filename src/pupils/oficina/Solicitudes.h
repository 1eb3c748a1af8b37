#pragma once
// The requests of the school office: the list of pupils for whom a new grade book is asked or
// whose book is asked from the school they came from, and the notices that a title can be
// collected. What the two forms write into their scratch tables of the workstation folder.
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "dbf/Types.h"

namespace tav::common {
class ContextoPrincipal;
}

namespace tav::pupils {

// The level codes of the stages, from section Estudios of DOC.INI (empty when missing).
struct ClavesEstudios {
  QString ESO, BachCN, CFMED, CFSUP;
  static ClavesEstudios Lee(const QString& CarpetaDatos);
};

// The level codes a stage's value lists ("ESO", "E1,E2", "CFM1 CFM2").
QStringList CodigosDeEstudio(const QString& Valor);
// Whether a level belongs to a stage: the level is one of the codes the value lists, exactly
// ("E" is not a member of "ESO"). An empty level or value never matches.
bool PerteneceAEstudio(const QString& Nivel, const QString& Valor);

enum class EtapaLibro { ESO, Bachillerato, GradoMedio, GradoSuperior };
enum class AccionLibro { NuevoLibro, PeticionCentro };

// The one row of TempLES_ but for the count.
struct TitulosLibro {
  QString Titulo, Subtitulo, Texto;
};
TitulosLibro TitulosSolicitud(EtapaLibro Etapa);
// "SolLibro.TLA" for a new book, "CarLibro.TLA" for the request to the previous school.
QString PlantillaLibro(AccionLibro Accion);

inline const QString kTempLESC = QStringLiteral("TempLESC");
inline const QString kTempLES_ = QStringLiteral("TempLES_");
inline const QString kTempTIT = QStringLiteral("TempTIT");
dbf::TableDef DefSolicitudLibros();  // TempLESC
dbf::TableDef DefTitulosLibros();    // TempLES_
dbf::TableDef DefAvisoTitulos();     // TempTIT

// Re-creates TempLESC with every pupil (left ones too, in AAN order) of the stage whose flag of
// the action is set, with the school of origin's data from COLEGIOS, and TempLES_ with the
// stage's wordings and the count. Returns the pupils listed.
int SolicitudLibros(const common::ContextoPrincipal& p, EtapaLibro Etapa, AccionLibro Accion,
                    const ClavesEstudios& Claves);

enum class TituloDe { ESO, Bachillerato, FormacionProfesional };
// The title's wording for a pupil of level Nivel; Descripcion gives a level's DESCRIPCIO, or
// nothing when the level is not in NIVELES. The vocational title is the advanced one when the
// level is in CFSUP, else the intermediate one when it is in CFMED, else empty.
QString TextoTitulo(TituloDe Titulo, const QString& Nivel, const ClavesEstudios& Claves,
                    const std::function<std::optional<QString>(const QString&)>& Descripcion);

// Re-creates TempTIT with the pupils (AAN order) whose request date of the title lies between
// Desde and Hasta, both included. Returns the pupils listed.
int AvisoTitulos(const common::ContextoPrincipal& p, TituloDe Titulo, const QDate& Desde,
                 const QDate& Hasta, const ClavesEstudios& Claves);

}  // namespace tav::pupils
