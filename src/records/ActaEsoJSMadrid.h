#pragma once
// The Madrid ESO records of June and September: TActa123EsoJSMadrid for the first to third course
// (kinds 29 to 31) and TActa4EsoJSMadrid for the fourth (kind 32). Unlike the other records
// they do not print the work table's rows: the build copies each pupil into a print table of its
// own, TEMPACTAB.DBF, whose grade columns hold three cells (the subject shown, the June grade,
// the September grade), so that one column can show whichever foreign language, optional subject
// or core subject the pupil takes. The subject lists that say which subject goes where are those
// of the record dialog (DatosActa::Listas). Above the pupils, the group's results and the grade
// statistics per subject; below them the optional subjects and languages with their names, the
// dates and a signature place for every teacher of the group. Always A4 landscape; texts of
// section ACTAESOJSMADRID. The complementary record is that of the ESO June and September record.
#include <QStringList>
#include <QVector>
#include <array>
#include <functional>
#include <memory>

#include "records/MarcoActa.h"

namespace tav::records {

inline const QString kTablaImpresion = QStringLiteral("TEMPACTAB");
inline const QString kLenguaExt = QStringLiteral("LENGUA EXT");
inline const QString kOptativa = QStringLiteral("OPTATIVA");

// Whether `codigo` is one of the comma-separated codes of `lista`, without regard to case; each
// item is compared without the blanks around it ("INGL , ALE" lists INGL). An empty list holds
// nothing.
bool EnLista(const QString& codigo, const QString& lista);

// The printed grade columns of the first to third course, from subject columns 1 to 17: up to
// six plain subjects (in neither the Idiomas nor the Optativas list), "LENGUA EXT", the other
// plain subjects, "OPTATIVA", all in subject order. Both group columns are always there.
QStringList PlanColumnasMadrid(const DatosActa& datos);
// Grade columns the print table and the page hold.
inline constexpr int kColumnasMadrid = 14;
// Why the plan cannot be printed (the subjects that find no column), or empty when it fits.
QString PlanQueNoCabe(const QStringList& plan);

struct EstadisticaMadrid {
  int alumnos = 0, bajas = 0;
  int promocionan = 0, promocionanPorLey = 0, noPromocionan = 0;  // PROMO "S", "L", others
  std::array<int, 5> porSuspensos{};  // pupils with 0, 1, 2, 3, more than 3 failed subjects
  // Fourth course: one or two failed subjects, promoted (or by law) or not; of the two failed
  // and not promoted, those whose two are the LenguaLit subject and a MatematicasAB one.
  int unoPromocionan = 0, unoNoPromocionan = 0, dosPromocionan = 0;
  int dosLenguaMatematicas = 0, dosOtras = 0;
  // Per subject column 1 to 17 and band (insufficient, sufficient, good, notable, outstanding):
  // how many June and September grades.
  QVector<std::array<int, 5>> junio, septiembre;
};

// What the two forms share: the passes over the pupils, the print table, and the parts of the
// page both lay out alike.
class ActaEsoJSMadrid {
 public:
  static constexpr int kAsignaturas = 17;  // subject columns the record reads
  ActaEsoJSMadrid(const data::Databases& bases, const DatosActa& datos, int ano,
                  const QStringList& avisos, bool cuarto);
  ~ActaEsoJSMadrid();

  // `areas` 2: the complementary record; anything else this record. `mensaje` receives the
  // notice shown before the record is printed.
  void ConstruirActa(int areas, const std::function<void(const QString&)>& mensaje);

  MarcoActa& Marco() { return *marco_; }
  std::unique_ptr<MarcoActa> Soltar() { return std::move(marco_); }
  const EstadisticaMadrid& Estadistica() const { return estadistica_; }
  // The record label of subject column n: its COD_ACTA, else its code.
  QString CodigoActa(int n) const { return codigos_.value(n - 1); }

 protected:
  virtual void Disponer(const std::function<void(const QString&)>& mensaje) = 0;

  // The passes over the work table: results, grade statistics, promotion texts.
  void Contar();
  // Deletes and creates the print table in `disposicion` and fills it: `columnas` gives each
  // pupil's row the column (0-based) of each subject column n, or -1 when it has none.
  void EscribirTablaImpresion(const QString& disposicion, int columnas,
                              const std::function<QVector<int>(const FilaActa&)>& columna);
  // The title band up to the results table, with the course text given.
  void TituloComun(const QString& curso, const QString& tituloResultados);
  // The statistics table; `titulos` gives the heading of subject column n.
  void TablaEstadistica(const std::function<QString(int)>& titulo);
  // A grade column of the detail band: the subject cell when `conAsignatura`, then June and
  // September, 7 mm each, from `x`.
  void PonerCeldas(int columna, double x, bool conAsignatura);
  // The summary band below its texts, from the tops of `g`; `alto` is the band's height.
  struct Resumen {
    double tabla, observaciones, fechas, firmas;
    QString fechaDerecha;  // the key of the second date line
    int alineaOptativas;
  };
  void ResumenComun(const Resumen& g, double alto);

  const data::Databases& bases_;
  DatosActa datos_;
  int ano_;
  QStringList avisos_;
  bool cuarto_;
  std::unique_ptr<MarcoActa> marco_;
  EstadisticaMadrid estadistica_;
  QStringList codigos_;  // the record label of each subject column
};

// Kinds 29 to 31.
class TActa123EsoJSMadrid : public ActaEsoJSMadrid {
 public:
  TActa123EsoJSMadrid(const data::Databases& bases, const DatosActa& datos, int ano,
                      const QStringList& avisos = {})
      : ActaEsoJSMadrid(bases, datos, ano, avisos, false) {}
  const QStringList& ColumnasActa() const { return columnas_; }

 private:
  void Disponer(const std::function<void(const QString&)>& mensaje) override;
  QStringList columnas_;
};

// Kind 32: eleven fixed grade columns.
class TActa4EsoJSMadrid : public ActaEsoJSMadrid {
 public:
  TActa4EsoJSMadrid(const data::Databases& bases, const DatosActa& datos, int ano,
                    const QStringList& avisos = {})
      : ActaEsoJSMadrid(bases, datos, ano, avisos, true) {}
  // The fixed column (0-based) of each subject column n of the pupil's row, -1 for none; what
  // finds no column is said in `sinColumna`.
  QVector<int> Columnas(const FilaActa& fila, QStringList* sinColumna = nullptr) const;

 private:
  void Disponer(const std::function<void(const QString&)>& mensaje) override;
};

}  // namespace tav::records
