#pragma once
// What the report card's grids and chart are filled from, read for one run: the printed captions,
// the subject list of the pupil's group with the group's sums for the chart, the rows of the
// pupil being printed (this year's subjects and pending ones, with their grades), the general
// observations and comments, and the code tables the texts come from. The tables are opened once
// for the whole run and each pupil's rows are found by key.
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

#include "SeleccionInforme.h"
#include "data/Databases.h"
#include "data/TableDataset.h"

namespace tav::designer {

// The captions the grids print, from TEXTOS (each cut to 30 characters) or their defaults.
struct TextosImpresion {
  QString Asignaturas = QStringLiteral("ASIGNATURAS");
  QString Observaciones = QStringLiteral("OBSERVACIONES");
  QString Evaluaciones = QStringLiteral("EVALUACIONES");
  QString Pendientes = QStringLiteral("PENDIENTES");
  QString Area = QStringLiteral("AREA");
  std::array<QString, 5> NotasCortas{QStringLiteral("N1"), QStringLiteral("N2"),
                                     QStringLiteral("N3"), QStringLiteral("N4"),
                                     QStringLiteral("N5")};
  QString Recuperacion = QStringLiteral("Rec");
  std::array<QString, 5> NotasLargas{QStringLiteral("Nota 1"), QStringLiteral("Nota 2"),
                                     QStringLiteral("Nota 3"), QStringLiteral("Nota 4"),
                                     QStringLiteral("Nota 5")};
  QString ObsGenerales = QStringLiteral("OBSERVACIONES GENERALES");
  QString ComGenerales = QStringLiteral("COMENTARIOS GENERALES");
};

// Reads the captions from TEXTOS (index TEXTODEF) of `bases`' TavDatos.
TextosImpresion CargarTextosImpresion(const data::Databases& bases);

// Styles of a subject: an area heading, a subject inside an area, any other.
enum EstiloAsignatura { kEstiloNormal = 0, kEstiloArea = 1, kEstiloEnArea = 2 };

// One subject of the group's list.
struct AsignaturaLista {
  QString Codigo;
  double Suma = 0;  // the group's grade values in the chart's column
  int Cuenta = 0;   // how many were added; 1 when none was and the group was found
  int Estilo = kEstiloNormal;
  bool Puntua = true;  // counts for averages
};

// One row of the pupil being printed.
struct FilaAlumno {
  QString Codigo, Curso, Nombre;  // Curso: of a pending subject
  // Grades of the filled evaluation slots (k-th filled slot), columns NOT1..NOT6.
  std::array<std::array<QString, 6>, 5> Notas;
  QString Observacion;
  double ValorAlumno = 0, MediaGrupo = 0;
  int Estilo = kEstiloNormal;
  bool Puntua = true;
};

// The pupil being printed, from his ALUMNOS row, text without the blanks that pad it.
struct AlumnoBoletin {
  QString Exped, Turno, Nivel, Curso, Grupo;
};

// A grade code of a level's scale (a NOTAS row).
struct CodigoNota {
  QString Descripcion, Abreviatura;
  double Valor = 0;
};

class DatosBoletin {
 public:
  // The subjects the list holds at most, and the pending subjects read for one pupil: beyond
  // them a grid would not fit a page; what is left out is said in Avisos.
  static constexpr int kMaxAsignaturas = 100;
  static constexpr int kMaxPendientes = 100;

  // Opens the tables of TavDatos for the run and reads the captions and the code tables.
  DatosBoletin(const data::Databases& bases, const SeleccionInforme& seleccion);
  ~DatosBoletin();

  const SeleccionInforme& Seleccion() const { return seleccion_; }
  const TextosImpresion& Textos() const { return textos_; }
  // The codes of the filled evaluation slots, in slot order; the last is the last evaluation.
  const QStringList& Evaluaciones() const { return evaluaciones_; }
  QString UltimaEvaluacion() const { return evaluaciones_.value(evaluaciones_.size() - 1); }
  // The grade column the chart shows: 1..5.
  int ColumnaGrafico() const;

  // The subject list of a level and course with the group's sums of the chart's column in
  // `evaluacion`. A group not found gathers "ERROR de BÚSQUEDA. Reconstruir índices" (once) and
  // leaves every count at 0.
  void CargarAsignaturasGrupo(const QString& turno, const QString& nivel, const QString& evaluacion,
                              const QString& grupo, const QString& curso);
  // Rebuilds the list when the pupil's group is not the one it was built for.
  void AsegurarGrupo(const AlumnoBoletin& alumno);
  const std::vector<AsignaturaLista>& Lista() const { return lista_; }

  // This year's subjects of the pupil in the list's order, with their grades of every filled
  // slot, and (with the pending option) his pending subjects with theirs.
  void LeerFilasAlumno(const AlumnoBoletin& alumno);
  const std::vector<FilaAlumno>& Actuales() const { return actuales_; }
  const std::vector<FilaAlumno>& Pendientes() const { return pendientes_; }
  bool HayPendientes() const { return !pendientes_.empty(); }

  // The chart's rows: the subjects of the list the pupil takes, not exempt nor recognised, with
  // the group's average and the pupil's value in the chart's column of the last evaluation.
  std::vector<FilaAlumno> FilasGrafico(const AlumnoBoletin& alumno);

  // The texts of the pupil's general observations of the last evaluation, without gaps (the code
  // when OBSERVAC has no text); null when he has no row of observations.
  std::unique_ptr<QStringList> ObservacionesGenerales(const AlumnoBoletin& alumno);
  // The pupil's comments of the last evaluation cut into lines of `caracteres` characters: each
  // comment's text (or its code when COMENTAR has none), then the free report; null when he has
  // no row of observations.
  std::unique_ptr<QStringList> Comentarios(const AlumnoBoletin& alumno, int caracteres);

  // Look-ups of the code tables; null or the code itself when the code has no row.
  const CodigoNota* Nota(const QString& nivel, int columna, const QString& codigo) const;
  QString NombreAsignatura(const QString& codigo) const;
  // Every grade code of a level's scale (of any column).
  const QList<CodigoNota>& NotasNivel(const QString& nivel) const;
  QString TextoObservacion(const QString& codigo) const;
  QString TituloEvaluacion(const QString& nivel, const QString& clave) const;

  // The messages gathered, each once.
  const QStringList& Avisos() const { return avisos_; }
  void Avisar(const QString& mensaje);

  // The pieces of `linea` of `caracteres` characters each (at least 1); an empty line has none.
  static QStringList Trozos(const QString& linea, int caracteres);

 private:
  // The pupil's subjects of this year (ALUMASG), in the order of their index.
  struct Matricula {
    QString asig, exenta;
    bool anulada;
  };
  std::vector<Matricula> LeerMatricula(const QString& exped);
  // The pupil's grade key of an evaluation (EXPEDEVAL).
  static QString ClaveNotas(const QString& exped, const QString& evaluacion);
  void LeerNotas(data::TableDataset& notas, const QString& clave, int slot, bool pendientes);
  bool FilaObservaciones(const AlumnoBoletin& alumno);

  SeleccionInforme seleccion_;
  QStringList evaluaciones_;
  TextosImpresion textos_;
  std::unique_ptr<data::TableDataset> asigcur_, alumnos_, alumasg_, alumasgp_, alumnot_, alumnotp_,
      alumobs_;
  QHash<QString, CodigoNota> notas_;
  QHash<QString, QList<CodigoNota>> notasNivel_;
  QHash<QString, QString> asignom_, observac_, comentar_, evaluaci_;
  QString claveGrupo_;
  bool claveGrupoLeida_ = false;
  std::vector<AsignaturaLista> lista_;
  std::vector<FilaAlumno> actuales_, pendientes_;
  QStringList avisos_;
};

}  // namespace tav::designer
