#pragma once
// The parents' web access codes of each pupil (ALUMNOS.P_INTERNET, M_INTERNET, F_INTERNET, ten
// characters each) and the scratch tables their list and letters print from.
//
// A new code is ten characters drawn by libsodium's random source from an alphabet without the
// characters that are easily mistaken for one another (0/O, 1/I/L): nobody who knows the pupil
// can work it out, and a family can type it from a letter. A parent's DNI may still serve as a
// code, but only when the office asks for it (it is guessable by whoever knows the family).
#include <QSet>
#include <QString>

namespace tav::data {
class Databases;
class TableDataset;
}  // namespace tav::data

namespace tav::exchange {

inline constexpr int kLongitudCodigoWeb = 10;
// Upper-case letters and digits without 0, O, 1, I and L.
inline const QString kAlfabetoCodigoWeb = QStringLiteral("ABCDEFGHJKMNPQRSTUVWXYZ23456789");

// A new random code, none of those in `usados` (which it joins).
QString NuevoCodigoWeb(QSet<QString>& usados);

// Every code stored in ALUMNOS (the three fields, trimmed, upper case), for NuevoCodigoWeb.
QSet<QString> CodigosWebEnUso(const data::Databases& bases);

struct OpcionesCodigosWeb {
  bool usarDni = false;     // a parent's DNI, when known, instead of a random code (legacy)
  bool reemplazar = false;  // replace the codes already given
};

// Gives codes to the pupil on which `alumnos` (ALUMNOS, open for writing) stands and posts it:
// each empty code (every code with `reemplazar`) gets the parent's DNI when `usarDni` and it is
// known, else a new random code. Withdrawn pupils are treated alike.
void AsignarCodigosWeb(data::TableDataset& alumnos, const OpcionesCodigosWeb& opciones,
                       QSet<QString>& usados);
// The same for every row the dataset shows, in its order. Returns the number of pupils.
int AsignarCodigosWebATodos(data::TableDataset& alumnos, const OpcionesCodigosWeb& opciones,
                            QSet<QString>& usados);

// Makes TempWeb1 anew in the workstation folder and fills it with the pupils for the list and
// the letters: the current row of `alumnos` alone (soloActual, withdrawn or not), or every row
// it shows whose BAJA is empty. Each parent's letter goes to that parent's own address; the
// family member's to the pupil's. Makes TempWeb0 with the selection texts.
struct SeleccionCodigosWeb {
  QString turno, nivel, curso, grupo;
};
void PrepararImpresionCodigosWeb(const data::Databases& bases, data::TableDataset& alumnos,
                                 bool soloActual, const SeleccionCodigosWeb& seleccion);

}  // namespace tav::exchange
