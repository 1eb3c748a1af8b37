#pragma once
// A domicile as the office writes it on paper. The mailing address of the pupil record (CORREODOM,
// CORREODOM2), which letters and labels print, and the address printed on the pupil's card and
// file cover are composed here, one way, from the fields the record keeps.
#include <QString>
#include <array>
#include <functional>

namespace tav::pupils {

// The parts of a domicile, each as read (trailing blanks gone).
struct PartesDomicilio {
  QString TipoVia, Direccion, NumVia, Vivienda, NumViv, Piso, Puerta, Urba, Distrito;
};

// The fields a domicile is kept in, in the order of PartesDomicilio: the pupil's own, the
// father's, the mother's and the family member's.
using CamposDomicilio = std::array<const char*, 9>;
inline constexpr CamposDomicilio kDomicilioAlumno{
    "TIPOVIA", "DIRECCION", "NUM_VIA", "VIVIENDA", "NUM_VIV", "PISO", "PUERTA", "URBA", "DISTRITO"};
inline constexpr CamposDomicilio kDomicilioPadre{"P_TIPOVIA",  "P_DIREC",  "P_NUMVIA",
                                                 "P_VIVIENDA", "P_NUMVIV", "P_PISO",
                                                 "P_PUERTA",   "P_URBA",   "P_DISTRITO"};
inline constexpr CamposDomicilio kDomicilioMadre{"M_TIPOVIA",  "M_DIREC",  "M_NUMVIA",
                                                 "M_VIVIENDA", "M_NUMVIV", "M_PISO",
                                                 "M_PUERTA",   "M_URBA",   "M_DISTRITO"};
inline constexpr CamposDomicilio kDomicilioFamiliar{"F_TIPOVIA",  "F_DIREC",  "F_NUMVIA",
                                                    "F_VIVIENDA", "F_NUMVIV", "F_PISO",
                                                    "F_PUERTA",   "F_URBA",   "F_DISTRITO"};

// The parts kept in `campos`, each read through `texto` (field name to its text).
PartesDomicilio LeerDomicilio(const std::function<QString(const char*)>& texto,
                              const CamposDomicilio& campos);

// The two address lines of a mailing address (CORREODOM, CORREODOM2).
struct LineasCorreo {
  QString Linea1, Linea2;
  bool operator==(const LineasCorreo&) const = default;
};

// Street line and estate line. The street line: the type and a full stop ("CL. "), the street,
// then number, dwelling, its number, floor and door, each after a blank and each but the floor
// followed by a full stop; the estate line: " Urb. " and the estate, the district, each with its
// full stop. When together they are shorter than 40 characters they share the first line and the
// second is empty.
LineasCorreo ComponerDomicilioCorreo(const PartesDomicilio& d);

// The whole domicile on one line, as a printed record shows it: the two lines above joined, with
// no blank left at either end ("CL. MAYOR 3. 2 B. Urb. LOS PINOS.").
QString DomicilioEnUnaLinea(const PartesDomicilio& d);

}  // namespace tav::pupils
