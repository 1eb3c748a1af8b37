#pragma once
// The work of the SICEP export without its window: the mapping of the pupils into the work table
// DAT_SICEP and the writing of that table as the text file SICEP loads.
//
// The file: per row of the work table, in the order it is read, two lines in Windows-1252 ended
// by CR LF: the text of the first 85 fields each followed by ";", then the text of
// REG2_NEE_DEFIC followed by ";". Dates are written dd/mm/yyyy whatever the machine's settings.
// SICEP splits on ";" and reads line by line, so a ";" inside a value becomes "," and a line
// break a blank: the columns never shift, and the caller is told how many values were changed.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/UserError.h"
#include "exchange/CodigosSICEP.h"

namespace tav::data {
class TableDataset;
}

namespace tav::exchange {

// The fields of DAT_SICEP in the order of the file: the 85 of the first line, then the one of
// the second.
const QStringList& CamposSICEP();
inline constexpr int kCamposPrimeraLinea = 85;

inline const QString kFicheroSICEP = QStringLiteral("DatosSICEP.TXT");

// A pupil whose row could not be built (a value that is not valid, a value the table refuses).
class ErrorAlumnoSICEP : public core::UserError {
 public:
  explicit ErrorAlumnoSICEP(const QString& exped)
      : core::UserError(
            QStringLiteral("Falta algún Dato o es incorrecto, en el alumno con Exp. nº ") + exped),
        Exped(exped) {}
  QString Exped;
};

// The open tables a mapping reads and writes, and the school's code for Spain.
struct TablasSICEP {
  data::TableDataset& alumnos;    // ALUMNOS, any order
  data::TableDataset& nivCur;     // NIVCUR ordered by NIVCURSO
  data::TableDataset& viasTipo2;  // VIASTIPO2 ordered by CODIGO
  data::TableDataset& trabajo;    // DAT_SICEP
  QStringList espana;             // the country codes of Spanish pupils (CodigosEspana)
};

// Called with the rows done and the rows in all.
using AvanceSICEP = std::function<void(int hechos, int total)>;

// Appends one row to the work table for each pupil of ALUMNOS whose BAJA is blank, in the
// order of ALUMNOS. A non-empty province name that matches no province leaves its code empty
// and adds a line to `avisos`. A pupil whose row cannot be built throws ErrorAlumnoSICEP: the
// rows posted before stay, the half-built one is dropped.
void MapearAlumnos(const TablasSICEP& tablas, const CodigosEstudios& estudios,
                   const AvanceSICEP& avance, QStringList& avisos);

// The two lines of the current row of the work table, as text (CR LF included). Each value
// whose ";" or line breaks had to be replaced adds one to `sustituidos`.
QString LineasSICEP(const data::TableDataset& trabajo, int& sustituidos);

// Writes every row of the work table, from its first in its current order, to `ruta` in
// Windows-1252: to a temporary file in the same folder, renamed over `ruta` once whole, so a
// failure leaves no half file. Returns the number of values whose characters were replaced.
// Throws core::IoError when the file cannot be written.
int EscribirFicheroSICEP(data::TableDataset& trabajo, const QString& ruta,
                         const AvanceSICEP& avance);

}  // namespace tav::exchange
