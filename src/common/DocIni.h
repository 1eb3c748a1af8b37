#pragma once
// The settings file DOC.INI of a school year's data folder: which level codes stand for each kind
// of studies, option letters of the upper-secondary modalities, shift letters, subject and
// department abbreviations, class periods, captions of the user-defined letter models, defaults
// for new pupils, whether photographs are shown and when the last backup was made.
//
// Every part of the program reads its keys through this class, so section and key names are
// spelt in one place. Each reader passes the default it has always used; the defaults differ
// between readers (a certificate reads `BachCN` as "BCNS" when the key is missing, the editor as
// "BAC"), hence the reader argument of the accessors. Sections and keys match without regard to
// case ("Opcionesbach" is "OpcionesBach"). A missing file gives every default; a write creates
// the file, section or key. Any workstation can put something else than a file at its name: a
// link, a pipe or a device there is never followed nor waited on (reads give the defaults at once,
// writes throw), and `comprobar` tells the user.
#include <QDate>
#include <QList>
#include <QString>
#include <array>

#include "core/IniFile.h"

namespace tav::common {

// Section names as the editor writes them.
namespace docini {
inline const QString kEstudios = QStringLiteral("Estudios");
inline const QString kOpcionesBach = QStringLiteral("OpcionesBach");
inline const QString kSubOpcionesBach = QStringLiteral("SubOpcionesBach");
inline const QString kTurnos = QStringLiteral("Turnos");
inline const QString kAsignaturas = QStringLiteral("Asignaturas");
inline const QString kDiversificacion = QStringLiteral("Diversificacion");
inline const QString kDepartamentos = QStringLiteral("Departamentos");
inline const QString kHoras = QStringLiteral("Horas");
inline const QString kModelos = QStringLiteral("Modelos");
inline const QString kMatricula = QStringLiteral("Matricula");
inline const QString kConfiguracion = QStringLiteral("Configuracion");
inline const QString kBackup = QStringLiteral("Backup");
inline constexpr int kPeriodos = 20;  // class periods 1 to 20
}  // namespace docini

// A key of the file with the label the editor shows beside it and the editor's default.
struct ClaveDocIni {
  QString clave;
  QString etiqueta;
  QString porDefecto;
};

// Kinds of studies, in the order of the section `Estudios`.
enum class Estudio {
  Infantil,
  Primaria,
  ESO,
  BUP,
  COU,
  BachCN,
  BachCS,
  BachAR,
  BachTE,
  GarantiaSocial,
  FP1,
  FP2,
  CFSUP,
  CFMED
};
inline constexpr int kNumEstudios = 14;

// Who reads a key of `Estudios`: each has its own defaults (empty where it does not read the key).
enum class LectorEstudios { Editor, Certificados, LibroEscolaridad, PeticionTitulos };

// `OpcionesBach`: first-year options of the four modalities, then the second-year lists.
enum class OpcionBach { CN, CS, AR, TE, CN2, CS2, AR2, TE2 };
// `SubOpcionesBach`: second-year options of each university-entrance branch.
enum class SubOpcionBach { Tecnologica, Salud, Sociales, Humanidades, Artes };
enum class Turno { Diurno, Vespertino, Nocturno, Distancia };
enum class Ambito { CientificoMatematico, SocioLinguistico, Tecnologico };

// Key lists of each section, in the order the editor lays them out.
const std::array<ClaveDocIni, kNumEstudios>& clavesEstudios();
const std::array<ClaveDocIni, 8>& clavesOpcionesBach();
const std::array<ClaveDocIni, 5>& clavesSubOpcionesBach();
const std::array<ClaveDocIni, 4>& clavesTurnos();
const std::array<ClaveDocIni, 2>& clavesAsignaturas();  // Religion, Idiomas
const std::array<ClaveDocIni, 3>& clavesDiversificacion();
const std::array<ClaveDocIni, 2>& clavesDepartamentos();  // Orientacion, Familia Profesional
const std::array<ClaveDocIni, 6>& clavesCartasFaltas();   // CarFal1..6
const std::array<ClaveDocIni, 5>& clavesExpedientes();    // Exped1..5
const std::array<ClaveDocIni, 5>& clavesDisciplina();     // Discip1..5
const std::array<ClaveDocIni, 7>& clavesMatricula();      // the seven texts (Usar apart)

// "Principio %d" and "Final %d".
QString clavePrincipio(int periodo);
QString claveFinal(int periodo);

// Defaults for a new pupil (section `Matricula`).
struct DatosMatricula {
  bool usar = true;
  QString natural, provNac, nacion, codPais, localidad, cp, provDom;
};

// Every key of the file as the editor holds it.
struct DocIniValores {
  std::array<QString, kNumEstudios> estudios;
  std::array<QString, 8> opcionesBach;
  std::array<QString, 5> subOpcionesBach;
  std::array<QString, 4> turnos;
  QString religion, idiomas;
  std::array<QString, 3> ambitos;
  QString orientacion, familiaProfesional;
  std::array<QString, docini::kPeriodos> principio, final;  // index 0 is period 1
  std::array<QString, 6> cartasFaltas;
  std::array<QString, 5> expedientes, disciplina;
  DatosMatricula matricula;
  bool mostrarFotos = true;
  QString fechaBackup, unidadBackup;  // shown and written back unchanged by the editor
};

class DocIni {
 public:
  // `carpetaDatos`: host path of the data folder (PathDatos).
  explicit DocIni(const QString& carpetaDatos);
  const QString& path() const { return ini_.path(); }
  static QString rutaEn(const QString& carpetaDatos);
  // Throws core::IoError, with a text naming the file, when the file is there but cannot be used
  // (something else than a plain file at its name, or unreadable). A missing file is no error.
  void comprobar() const { ini_.check(); }

  QString estudios(Estudio e, LectorEstudios lector = LectorEstudios::Editor) const;
  QString opcionBach(OpcionBach o) const;
  QString subOpcionBach(SubOpcionBach s) const;
  QString turno(Turno t) const;
  QString religion() const;  // "RE" for the editor and the certificates alike
  QString idiomas() const;
  QString ambito(Ambito a) const;
  QString orientacion() const;
  QString familiaProfesional() const;

  // Start and end of class period n (1 to 20), as typed; empty by default.
  QString principioPeriodo(int n) const;
  QString finalPeriodo(int n) const;
  // The periods whose start is not empty, ascending (the visit appointments offer these).
  QList<int> periodosConPrincipio() const;

  // Captions of the user-defined letter models: absence letters 1-6, disciplinary files 1-5,
  // discipline letters 1-5.
  QString modeloCartaFaltas(int n) const;
  QString modeloExpediente(int n) const;
  QString modeloDisciplina(int n) const;

  DatosMatricula matricula() const;

  // [Configuracion] "Mostrar Fotos": true exactly when it is "S" (a lower-case "s" is not).
  bool mostrarFotos() const;

  // [Backup]: date of the last backup as stored (short date format) and its destination.
  QString fechaBackup() const;
  QString unidadBackup() const;
  // The stored date as a date; null when missing or not a date.
  QDate fechaUltimoBackup() const;
  // Written by the backup after each run.
  void registrarBackup(const QDate& fecha, const QString& unidad);

  // Every key with the editor's defaults, and every key written unconditionally.
  DocIniValores leer() const;
  void escribir(const DocIniValores& v);

 private:
  QString leerClave(const QString& seccion, const ClaveDocIni& c) const;
  tav::core::IniFile ini_;
};

}  // namespace tav::common
