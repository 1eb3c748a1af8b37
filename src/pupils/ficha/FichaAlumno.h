#pragma once
// The pupil's card and the cover of the pupil's file: both print the pupil shown in the pupil
// record, with its subjects and pending subjects, through two scratch tables of the workstation
// folder that the templates read (database TavTerminal):
//   TempAlu2  the subjects and the pending subjects side by side, one row per line of the card;
//   TempAlum  one row with the pupil's data.
// The values are those of the row shown, changes not yet saved included.
#include <QString>

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}

namespace tav::pupils {

inline const QString kPlantillaFichaAlumno = QStringLiteral("FichAlum.TLA");
inline const QString kPlantillaCaratulaExpediente = QStringLiteral("FichErpa.TLA");

// What the card prints of the pupil row `alumnos` shows.
struct DatosFichaAlumno {
  const data::TableDataset* alumnos = nullptr;      // ALUMNOS, on the pupil
  const data::TableDataset* asignaturas = nullptr;  // ALUMASG, in the subject grid's order
  const data::TableDataset* pendientes = nullptr;   // ALUMASGP
  QString modalidad, submodalidad;                  // the texts of the record's modality labels
};

// Rebuilds TempAlu2 and TempAlum of the workstation folder for the pupil: subject names from
// ASIGNOM (an unknown code gives an empty name, still a line), pending subjects as "name de
// CURSOº" (those without a name left out), the i-th pending subject beside the i-th subject. A
// date the pupil does not have is written blank. After the pupil's fields TempAlum carries in
// words what the row keeps as codes (the school year of ANO, the names of the country, the street
// type and the enrolment type, from PAISES, VIASTIPO and T_MATRIC) and the whole domicile on one
// line (DOMICILIO: street type in words, street, number, dwelling, floor, door, estate, district,
// composed as the mailing address is), which is what the templates print. Throws the engine's
// error.
void LlenarTablasFicha(common::ContextoPrincipal& principal, const DatosFichaAlumno& datos);

// The record book's TempAlum (a layout of its own under the same name: every print makes the
// table anew): the pupil row `alumnos` stands on, as the card writes it but without the modality
// labels, and with N_IDENT_OF (the pupil's ALFA5) after EXPED when `conIdentificacion`.
void LlenarTempAlumExpediente(common::ContextoPrincipal& principal,
                              const data::TableDataset& alumnos, bool conIdentificacion);

// "Imprimir Ficha del alumno" / "Imprimir carátula Expediente": the tables above, then the
// listings window on the template (kPlantillaFichaAlumno or kPlantillaCaratulaExpediente).
void ImprimirFichaAlumno(common::ContextoPrincipal& principal, const DatosFichaAlumno& datos,
                         const QString& plantilla);

}  // namespace tav::pupils
