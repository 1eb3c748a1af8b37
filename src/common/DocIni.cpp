/*
 * Reads and writes the settings in DOC.INI of a data folder through one IniFile. Tables of key,
 * label and default, one for each group of settings, drive both directions. A single getter looks
 * up its key with the table's default; leer fills a whole DocIniValores from one snapshot, and
 * escribir gathers the changes for all of them in a list and applies it once. The tables are
 * indexed by enum values or fixed positions, so the order of their rows is part of their meaning.
 */
#include "common/DocIni.h"

#include <QDir>

#include "core/Formats.h"
#include "core/Text.h"

namespace tav::common {

namespace {

using tav::core::u;

// Makes one row: the key as it stands in the file, the label and the default. Reading and writing
// here use the key and the default, not the label.
ClaveDocIni c(const char* clave, const char* etiqueta, const char* porDefecto) {
  return {u(clave), u(etiqueta), u(porDefecto)};
}

// Defaults of the other readers of `Estudios`, by the editor's row: pupil certificates, record-book
// forms, grade-book requests. A null entry: that reader never reads the key (the editor's default
// is then given, so a caller gets a usable value).
struct DefectoLector {
  const char* certificados;
  const char* libro;
  const char* titulos;
};
// The rows follow clavesEstudios: leerEstudios uses one index for both tables, so a study added or
// moved in one must be added or moved in the other.
constexpr DefectoLector kDefectosLectores[kNumEstudios] = {
    {nullptr, "INF", nullptr}, {"PRIM", "PRIM", "PRIM"}, {"ESO", "ESO", ""},
    {"BUP", "BUP", nullptr},   {"COU", "COU", nullptr},  {"BCNS", "BCNS", ""},
    {"BHCS", "BHCS", ""},      {"BARTE", "BARTE", ""},   {"BTECN", "BTECN", ""},
    {"GS", "GS", nullptr},     {"FP1", "FP1", nullptr},  {"FP2", "FP2", nullptr},
    {"CFS", "CFS", ""},        {"CFM", "CFM", ""},
};

// Numbers run from 1 while the array counts from 0. For "CarFal", "Tipo " and "Tipo %1", element 0
// is the key CarFal1 with label and default "Tipo 1", and element 5 is CarFal6.
template <std::size_t N>
std::array<ClaveDocIni, N> numeradas(const char* prefijoClave, const char* prefijoEtiqueta,
                                     const char* formatoDefecto) {
  std::array<ClaveDocIni, N> r;
  for (std::size_t i = 0; i < N; ++i) {
    const int n = int(i) + 1;
    r[i] = {u(prefijoClave) + QString::number(n), u(prefijoEtiqueta) + QString::number(n),
            u(formatoDefecto).arg(n)};
  }
  return r;
}

}  // namespace

// Built at the first call and kept for the rest of the run, so the reference stays valid; the
// tables below work the same way. The rows stand in the order of Estudio, whose value is the
// index. The four Bach rows share the default BAC here, though the other readers have a separate
// one for each.
const std::array<ClaveDocIni, kNumEstudios>& clavesEstudios() {
  static const std::array<ClaveDocIni, kNumEstudios> k = {
      c("INFANTIL", "Educación Infantil", "INFA"),
      c("PRIMARIA", "Educación Primaria", "PRIM"),
      c("ESO", "E.S.O.", "ESO"),
      c("BUP", "B.U.P.", "BUP"),
      c("COU", "C.O.U.", "COU"),
      c("BachCN", "Bach. CC. NN. y Salud", "BAC"),
      c("BachCS", "Bach. Human. y CC.SS", "BAC"),
      c("BachAR", "Bach. Artes", "BAC"),
      c("BachTE", "Bach. Tecnológico", "BAC"),
      c("Garantia Social", "Garantía Social", "GS"),
      c("FP1", "F.P. 1", "FP1"),
      c("FP2", "F.P. 2", "FP2"),
      c("CFSUP", "C. Formativos G.Sup.", "CFS"),
      c("CFMED", "C. Formativos G.Med.", "CFM"),
  };
  return k;
}

// The value of OpcionBach is the index. The labels of the first four rows come again in the last
// four, so a row is told by its key and not by its label. Defaults such as "E,F,G" are one text:
// nothing here splits them at the commas.
const std::array<ClaveDocIni, 8>& clavesOpcionesBach() {
  static const std::array<ClaveDocIni, 8> k = {
      c("OpcCN", "Bach. CC. NN. y Salud", "A"),
      c("OpcCS", "Bach. Human. y CC.SS", "B"),
      c("OpcAR", "Bach. Artes", "C"),
      c("OpcTE", "Bach. Tecnológico", "D"),
      c("OpcCN2", "Bach. CC. NN. y Salud", "A,B"),
      c("OpcCS2", "Bach. Human. y CC.SS", "E,F,G"),
      c("OpcAR2", "Bach. Artes", "H,I"),
      c("OpcTE2", "Bach. Tecnológico", "C,D"),
  };
  return k;
}

// Indexed by SubOpcionBach. As above, a list such as "A,C,E" is handed over whole, for the caller
// to split.
const std::array<ClaveDocIni, 5>& clavesSubOpcionesBach() {
  static const std::array<ClaveDocIni, 5> k = {
      c("SubOpcTecn", "Ciencias-Ingeniería", "A,C,E"),
      c("SubOpcSalu", "Ciencias de la Salud", "B,D"),
      c("SubOpcSoci", "Ciencias Sociales", "G,H"),
      c("SubOpcHuma", "Humanidades", "I"),
      c("SubOpcArte", "Artes", "J"),
  };
  return k;
}

// Indexed by Turno, so a new row needs its enum value at the same position.
const std::array<ClaveDocIni, 4>& clavesTurnos() {
  static const std::array<ClaveDocIni, 4> k = {
      c("Diurno", "Diurno", "D"),
      c("Vespertino", "Vespertino", "V"),
      c("Nocturno", "Nocturno", "N"),
      c("Distancia", "a Distancia", "D"),
  };
  return k;
}

// No enum here: religion() and idiomas(), and leer and escribir too, count on Religion at 0 and
// Idiomas at 1.
const std::array<ClaveDocIni, 2>& clavesAsignaturas() {
  static const std::array<ClaveDocIni, 2> k = {c("Religion", "Religión", "RE"),
                                               c("Idiomas", "Idiomas", "IN,FR,FR2")};
  return k;
}

const std::array<ClaveDocIni, 3>& clavesDiversificacion() {
  static const std::array<ClaveDocIni, 3> k = {
      c("AmbitoCM", "Científico-matemático", "CM"),
      c("AmbitoSL", "Socio-lingüístico", "SL"),
      c("AmbitoTE", "Tecnológico", "TE"),
  };
  return k;
}

// By position, as the subjects: orientacion() takes 0 and familiaProfesional() takes 1.
const std::array<ClaveDocIni, 2>& clavesDepartamentos() {
  static const std::array<ClaveDocIni, 2> k = {
      c("Orientacion", "Orientación", "OR"),
      c("Familia Profesional", "Dep. Didácticos de Familia Profesional", "FP"),
  };
  return k;
}

// The count is written again as the upper bound in modeloCartaFaltas, which must change with it.
const std::array<ClaveDocIni, 6>& clavesCartasFaltas() {
  static const auto k = numeradas<6>("CarFal", "Tipo ", "Tipo %1");
  return k;
}

// The absence letters, these and the discipline models are stored in the same section, so their
// prefixes must differ: CarFal1, Exped1, Discip1.
const std::array<ClaveDocIni, 5>& clavesExpedientes() {
  static const auto k = numeradas<5>("Exped", "Def. Usuario ", "Definido por el Usuario (%1)");
  return k;
}

const std::array<ClaveDocIni, 5>& clavesDisciplina() {
  static const auto k = numeradas<5>("Discip", "Def. Usuario ", "Definido por el Usuario (%1)");
  return k;
}

// The order is shared with the list of fields in leerMatricula and the array built in escribir. A
// row moved here alone would put one field's value in another. "Provincia" labels two rows,
// ProvNac and ProvDom.
const std::array<ClaveDocIni, 7>& clavesMatricula() {
  static const std::array<ClaveDocIni, 7> k = {
      c("Natural", "Natural de", "SANTANDER"),  c("ProvNac", "Provincia", "CANTABRIA"),
      c("Nacion", "Nación", "ESPAÑA"),          c("CodPais", "Cód.País", "011"),
      c("Localidad", "Localidad", "SANTANDER"), c("CP", "C.Postal", "39012"),
      c("ProvDom", "Provincia", "CANTABRIA"),
  };
  return k;
}

// Periods count from 1: period 3 has the keys "Principio 3" and "Final 3". Reading and writing
// both build the keys here, so they cannot drift apart.
QString clavePrincipio(int periodo) { return QStringLiteral("Principio %1").arg(periodo); }
QString claveFinal(int periodo) { return QStringLiteral("Final %1").arg(periodo); }

namespace {
const QString kUsar = QStringLiteral("Usar");
const QString kMostrarFotos = QStringLiteral("Mostrar Fotos");
const QString kFecha = QStringLiteral("Fecha");
const QString kUnidad = QStringLiteral("Unidad");
const QString kSi = QStringLiteral("S");
}  // namespace

DocIni::DocIni(const QString& carpetaDatos) : ini_(rutaEn(carpetaDatos)) {}

// Only joins folder and name: a missing file or folder is not noticed here.
QString DocIni::rutaEn(const QString& carpetaDatos) {
  return QDir(carpetaDatos).filePath(QStringLiteral("DOC.INI"));
}

namespace {

using Lectura = tav::core::IniFile::Snapshot;

// Works on a snapshot already taken, so that several keys can come from the same reading of the
// file.
QString leerClave(const Lectura& ini, const QString& seccion, const ClaveDocIni& clave) {
  return ini.readString(seccion, clave.clave, clave.porDefecto);
}

// The reader changes the default and never the key. With BachCN missing from the file, the editor
// gets BAC and the certificates BCNS. INFANTIL has no entry for the certificates, so they get the
// editor's INFA.
QString leerEstudios(const Lectura& ini, Estudio e, LectorEstudios lector) {
  const int i = int(e);
  const ClaveDocIni& clave = clavesEstudios()[i];
  const DefectoLector& d = kDefectosLectores[i];
  const char* defecto = nullptr;
  switch (lector) {
    case LectorEstudios::Editor:
      break;
    case LectorEstudios::Certificados:
      defecto = d.certificados;
      break;
    case LectorEstudios::LibroEscolaridad:
      defecto = d.libro;
      break;
    case LectorEstudios::PeticionTitulos:
      defecto = d.titulos;
      break;
  }
  // A null pointer means no default of the reader's own. An entry that is there, even an empty
  // one, is used as it stands.
  return ini.readString(docini::kEstudios, clave.clave, defecto ? u(defecto) : clave.porDefecto);
}

DatosMatricula leerMatricula(const Lectura& ini) {
  const auto& k = clavesMatricula();
  DatosMatricula m;
  // A missing key counts as yes, since the default is "S". A text other than exactly "S", such as
  // "N" or "s", counts as no.
  m.usar = ini.readString(docini::kMatricula, kUsar, kSi) == kSi;
  // In the order of clavesMatricula and with as many entries, because the loop below runs over the
  // keys and writes through these pointers.
  QString* campos[] = {&m.natural,   &m.provNac, &m.nacion, &m.codPais,
                       &m.localidad, &m.cp,      &m.provDom};
  for (std::size_t i = 0; i < k.size(); ++i) *campos[i] = leerClave(ini, docini::kMatricula, k[i]);
  return m;
}

bool leerMostrarFotos(const Lectura& ini) {
  return ini.readString(docini::kConfiguracion, kMostrarFotos, kSi) == kSi;
}

}  // namespace

QString DocIni::leerClave(const QString& seccion, const ClaveDocIni& clave) const {
  // Inside the class the bare name finds this member and hides the free function, hence the
  // qualified call here and in leer. Each call takes a snapshot of its own, so two getters called
  // in turn may see different states of the file; leer gives one consistent set.
  return tav::common::leerClave(ini_.snapshot(), seccion, clave);
}

QString DocIni::estudios(Estudio e, LectorEstudios lector) const {
  return leerEstudios(ini_.snapshot(), e, lector);
}

// The index is not checked, here or in the other getters that take an enum: a number cast to the
// enum must be a valid row.
QString DocIni::opcionBach(OpcionBach o) const {
  return leerClave(docini::kOpcionesBach, clavesOpcionesBach()[int(o)]);
}
QString DocIni::subOpcionBach(SubOpcionBach s) const {
  return leerClave(docini::kSubOpcionesBach, clavesSubOpcionesBach()[int(s)]);
}
QString DocIni::turno(Turno t) const { return leerClave(docini::kTurnos, clavesTurnos()[int(t)]); }
QString DocIni::religion() const { return leerClave(docini::kAsignaturas, clavesAsignaturas()[0]); }
QString DocIni::idiomas() const { return leerClave(docini::kAsignaturas, clavesAsignaturas()[1]); }
QString DocIni::ambito(Ambito a) const {
  return leerClave(docini::kDiversificacion, clavesDiversificacion()[int(a)]);
}
QString DocIni::orientacion() const {
  return leerClave(docini::kDepartamentos, clavesDepartamentos()[0]);
}
QString DocIni::familiaProfesional() const {
  return leerClave(docini::kDepartamentos, clavesDepartamentos()[1]);
}

// Hours have no default in a table. The number is not checked either: one out of range just asks
// for a key such as "Principio 0".
QString DocIni::principioPeriodo(int n) const {
  return ini_.readString(docini::kHoras, clavePrincipio(n));
}
QString DocIni::finalPeriodo(int n) const { return ini_.readString(docini::kHoras, claveFinal(n)); }

// Looks only at the starts; a missing end does not matter. The numbers come in ascending order and
// may have gaps: starts for 1, 2 and 4 give {1, 2, 4}. One snapshot serves the whole loop, so the
// list reflects a single state of the file.
QList<int> DocIni::periodosConPrincipio() const {
  const Lectura ini = ini_.snapshot();
  QList<int> r;
  for (int n = 1; n <= docini::kPeriodos; ++n)
    if (!ini.readString(docini::kHoras, clavePrincipio(n)).isEmpty()) r.append(n);
  return r;
}

// Models count from 1. Out of range gives a null text instead of an index outside the array. With
// CarFal1 missing, model 1 is "Tipo 1".
QString DocIni::modeloCartaFaltas(int n) const {
  if (n < 1 || n > 6) return {};
  return leerClave(docini::kModelos, clavesCartasFaltas()[n - 1]);
}
// As modeloCartaFaltas, with five models: when Exped2 is missing, model 2 is "Definido por el
// Usuario (2)".
QString DocIni::modeloExpediente(int n) const {
  if (n < 1 || n > 5) return {};
  return leerClave(docini::kModelos, clavesExpedientes()[n - 1]);
}
QString DocIni::modeloDisciplina(int n) const {
  if (n < 1 || n > 5) return {};
  return leerClave(docini::kModelos, clavesDisciplina()[n - 1]);
}

DatosMatricula DocIni::matricula() const { return leerMatricula(ini_.snapshot()); }

bool DocIni::mostrarFotos() const { return leerMostrarFotos(ini_.snapshot()); }

QString DocIni::fechaBackup() const { return ini_.readString(docini::kBackup, kFecha); }
QString DocIni::unidadBackup() const { return ini_.readString(docini::kBackup, kUnidad); }
// Reads back the text registrarBackup wrote, so parseDate here and formatDate there must keep to
// the same format.
QDate DocIni::fechaUltimoBackup() const { return tav::core::parseDate(fechaBackup()); }

// Date and unit go in one apply, so that the unit recorded belongs to the date beside it.
void DocIni::registrarBackup(const QDate& fecha, const QString& unidad) {
  using Change = tav::core::IniFile::Change;
  ini_.apply({Change::write(docini::kBackup, kFecha, tav::core::formatDate(fecha)),
              Change::write(docini::kBackup, kUnidad, unidad)});
}

namespace {

// N ties keys and values together: a DocIniValores array of another length than its table does not
// compile. Missing keys come out as their table's default.
template <std::size_t N>
void leerSeccion(const Lectura& ini, const QString& seccion,
                 const std::array<ClaveDocIni, N>& claves, std::array<QString, N>& destino) {
  for (std::size_t i = 0; i < N; ++i)
    destino[i] = ini.readString(seccion, claves[i].clave, claves[i].porDefecto);
}

using Cambio = tav::core::IniFile::Change;

// Only adds to the list; the file is untouched until the list is applied. Values equal to the
// default are added as well, so after a save the keys are in the file and defaults no longer play
// a part. If BachCN was missing and the editor's BAC is saved, the certificates read BAC from then
// on and not BCNS.
template <std::size_t N>
void escribirSeccion(QList<Cambio>& cambios, const QString& seccion,
                     const std::array<ClaveDocIni, N>& claves,
                     const std::array<QString, N>& valores) {
  for (std::size_t i = 0; i < N; ++i) cambios << Cambio::write(seccion, claves[i].clave, valores[i]);
}

}  // namespace

// One reading of the file for every key.
DocIniValores DocIni::leer() const {
  const Lectura ini = ini_.snapshot();
  DocIniValores v;
  // The editor's defaults are taken, as these are the values shown for editing and given back to
  // escribir.
  for (std::size_t i = 0; i < v.estudios.size(); ++i)
    v.estudios[i] = leerEstudios(ini, Estudio(i), LectorEstudios::Editor);
  leerSeccion(ini, docini::kOpcionesBach, clavesOpcionesBach(), v.opcionesBach);
  leerSeccion(ini, docini::kSubOpcionesBach, clavesSubOpcionesBach(), v.subOpcionesBach);
  leerSeccion(ini, docini::kTurnos, clavesTurnos(), v.turnos);
  v.religion = tav::common::leerClave(ini, docini::kAsignaturas, clavesAsignaturas()[0]);
  v.idiomas = tav::common::leerClave(ini, docini::kAsignaturas, clavesAsignaturas()[1]);
  leerSeccion(ini, docini::kDiversificacion, clavesDiversificacion(), v.ambitos);
  v.orientacion = tav::common::leerClave(ini, docini::kDepartamentos, clavesDepartamentos()[0]);
  v.familiaProfesional =
      tav::common::leerClave(ini, docini::kDepartamentos, clavesDepartamentos()[1]);
  for (int n = 1; n <= docini::kPeriodos; ++n) {
    // Period n is kept at n - 1, so principio and final need room for kPeriodos entries.
    v.principio[n - 1] = ini.readString(docini::kHoras, clavePrincipio(n));
    v.final[n - 1] = ini.readString(docini::kHoras, claveFinal(n));
  }
  leerSeccion(ini, docini::kModelos, clavesCartasFaltas(), v.cartasFaltas);
  leerSeccion(ini, docini::kModelos, clavesExpedientes(), v.expedientes);
  leerSeccion(ini, docini::kModelos, clavesDisciplina(), v.disciplina);
  v.matricula = leerMatricula(ini);
  v.mostrarFotos = leerMostrarFotos(ini);
  v.fechaBackup = ini.readString(docini::kBackup, kFecha);
  v.unidadBackup = ini.readString(docini::kBackup, kUnidad);
  return v;
}

// Every key in one locked reading and one replacement of the file.
void DocIni::escribir(const DocIniValores& v) {
  // Every setting is written, changed or not, so v should come from leer: in a DocIniValores made
  // from nothing, the texts are empty and would replace the ones in the file.
  QList<Cambio> c;
  escribirSeccion(c, docini::kEstudios, clavesEstudios(), v.estudios);
  escribirSeccion(c, docini::kOpcionesBach, clavesOpcionesBach(), v.opcionesBach);
  escribirSeccion(c, docini::kSubOpcionesBach, clavesSubOpcionesBach(), v.subOpcionesBach);
  escribirSeccion(c, docini::kTurnos, clavesTurnos(), v.turnos);
  escribirSeccion(c, docini::kDiversificacion, clavesDiversificacion(), v.ambitos);
  // Religion and languages are separate members, put together here in the order of
  // clavesAsignaturas; the departments below follow clavesDepartamentos in the same way.
  escribirSeccion(c, docini::kAsignaturas, clavesAsignaturas(),
                  std::array<QString, 2>{v.religion, v.idiomas});
  escribirSeccion(c, docini::kDepartamentos, clavesDepartamentos(),
                  std::array<QString, 2>{v.orientacion, v.familiaProfesional});
  escribirSeccion(c, docini::kModelos, clavesCartasFaltas(), v.cartasFaltas);
  escribirSeccion(c, docini::kModelos, clavesExpedientes(), v.expedientes);
  escribirSeccion(c, docini::kModelos, clavesDisciplina(), v.disciplina);
  const DatosMatricula& m = v.matricula;
  // Written as exactly "S" or "N", since leerMatricula takes nothing but "S" for yes.
  c << Cambio::write(docini::kMatricula, kUsar, m.usar ? kSi : QStringLiteral("N"));
  // Same order as clavesMatricula. All seven are plain texts, so the compiler would not notice two
  // of them swapped.
  escribirSeccion(c, docini::kMatricula, clavesMatricula(),
                  std::array<QString, 7>{m.natural, m.provNac, m.nacion, m.codPais, m.localidad,
                                         m.cp, m.provDom});
  c << Cambio::write(docini::kConfiguracion, kMostrarFotos,
                     v.mostrarFotos ? kSi : QStringLiteral("N"));
  // The backup's date and unit are written back as the texts leer found, without passing through a
  // QDate, so a date that cannot be parsed is kept as it was.
  c << Cambio::write(docini::kBackup, kFecha, v.fechaBackup);
  c << Cambio::write(docini::kBackup, kUnidad, v.unidadBackup);
  // A period without hours is written too, with empty texts, which clears hours the file held
  // before.
  for (int n = 1; n <= docini::kPeriodos; ++n) {
    c << Cambio::write(docini::kHoras, clavePrincipio(n), v.principio[n - 1]);
    c << Cambio::write(docini::kHoras, claveFinal(n), v.final[n - 1]);
  }
  ini_.apply(c);
}

}  // namespace tav::common
