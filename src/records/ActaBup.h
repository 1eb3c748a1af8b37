#pragma once
// The configurable record (kind 1): the pupils of a group against the record's subjects, with up
// to three grades per subject (the grade kinds the dialog's "Nota I", "Nota II" and "Nota III"
// switch on), each shown as the grade mode asks: the current evaluation's grade, or the previous
// evaluation's passed grade in its place, or "..." where the previous evaluation was passed. The
// paper and orientation are the user's, and the columns share what the page leaves. A closing
// block with the count, observations and signatures on request. Texts of section ACTABUP of
// TEXTOS.INI.
#include <QStringList>
#include <QVector>
#include <memory>

#include "records/MarcoActa.h"

namespace tav::records {

// The widths of a grid of grade columns: the page inside its margins, less the 80 mm of the number
// and name columns, shared by the subjects; each subject's width shared by its grade kinds. Both
// 0 without subjects.
struct AnchosColumnas {
  double asignatura = 0, nota = 0;
};
AnchosColumnas AnchosDeColumnas(const report::PageSetup& pagina, int asignaturas, int tipos);

// The columns of the signature grid: the whole part of (page width - 20) / 62, at least 2.
int ColumnasDeFirmas(const report::PageSetup& pagina);

// The entry of the level's scale a grade cell holds: the abbreviation itself, or, when the builder
// cut it at `ancho` characters, the one abbreviation of that kind that begins so (several that
// begin so and disagree on passing name none). Null for an empty text or one the scale lacks.
const EscalaNotas::Nota* NotaDeCelda(const EscalaNotas& escala, int tipo, const QString& texto,
                                     int ancho);

// Whether a grade cell holds one of the builders' marks (not taken, exempt, validated) in place
// of a grade.
bool EsMarcaDeCelda(const QString& texto);

// What a grade cell prints under the record's grade mode: the current grade in capitals; with
// "Poner notas aprobadas de evaluación anterior" the previous grade, in small letters, when it
// passed; with "Anular notas aprobadas de evaluación anterior" "..." when it passed. The previous
// grade is of grade kind `tipo`, cut by the builder at `ancho`. A previous grade the scale does
// not have is taken as passed where it is printed in place of the current one, but never annuls
// the current grade, which would leave the record without it.
QString TextoNota(const DatosActa& datos, const EscalaNotas& escala, const QString& actual,
                  const QString& anterior, int tipo, int ancho);
// The previous grades of the record the scale does not have, with what was done with them, for
// the record's warning; empty when the grade mode does not look at them.
QString AvisoNotaAnterior(const DatosActa& datos, const EscalaNotas& escala,
                          const QString& anterior, int tipo, int ancho);

// The grade kinds a record prints (1, 2, 3 as switched on); kind 1 when none is.
QVector<int> TiposDeNota(const DatosActa& datos);

// What the configurable and the pending-subjects records share, placed on the band being built:
// the name of the calculated field of subject n and grade kind k ("NOTA<n><k>"); the column
// header's subject names (20 high) over one title per grade kind ("N1", "N2", "N3", `altoTitulo`
// high); the detail's grade cells; all from left 80, the last subject's cells with the right line.
QString CampoNota(int n, int k);
// The title band's first lines, font 12 then 10, left-aligned, 5 high: "T1"; "T2" and the
// school's name; its town and province; the shift, level, course and group after "T3" to "T6".
void CabeceraDeClase(MarcoActa& m);
// A date as the records print it: day, month and year without leading zeros; empty for none.
QString FechaDeActa(const QDate& fecha);
void CabeceraDeNotas(MarcoActa& m, int columnas, const QVector<int>& tipos,
                     const AnchosColumnas& anchos, double altoTitulo);
void CeldasDeNotas(MarcoActa& m, int columnas, const QVector<int>& tipos,
                   const AnchosColumnas& anchos);
// Warns on the record when grades do not fit the width their columns were left (so many subjects
// on a narrow page that the cells cut them), with a few of them as examples.
void AvisarNotasCortadas(MarcoActa& m, int columnas, const QVector<int>& tipos,
                         const AnchosColumnas& anchos);

// The closing block on a summary band of its own: the count line, the observations lines, the
// place and date, and the signature grid (a row of `paso` per row of subjects), with the texts
// from key T<primeraClave> on, in that order: three of the count line, the observations, the
// date connector, the director's title, the signature's prefix, the tutor's title and the
// subject's prefix. `paraFirmar` leaves lines to sign on in place of the tutor's and the
// teachers' names. The band is (rows x paso + 40) high and grows to hold its signatures and the
// record's warnings. Without `conFirmas` the band holds only the warnings, when there are any.
void CierreDeActa(MarcoActa& m, bool conFirmas, int primeraClave, double paso, bool paraFirmar,
                  int columnas);

class TActaBup {
 public:
  TActaBup(const data::Databases& bases, const DatosActa& datos, int ano,
           const QStringList& avisos = {});
  ~TActaBup();

  void ConstruirActa();

  MarcoActa& Marco() { return *marco_; }
  // The built record, for whoever prints it after the form is gone.
  std::unique_ptr<MarcoActa> Soltar() { return std::move(marco_); }
  const report::Report& Informe() const { return marco_->Informe(); }
  // The subject columns the record prints (at most the general layout's own columns).
  int Columnas() const;

 private:
  std::unique_ptr<MarcoActa> marco_;
};

}  // namespace tav::records
