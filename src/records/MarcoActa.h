#pragma once
// The frame every printed record is built on: the rows of the work table TEMPACTA in the order
// of the pupils' names, with the record's calculated fields; the level's grade scale; the
// record's texts; the school's data; the paper and margins; the element adders that place each
// text in millimetres on the band being built, with the current font size and frame lines; the
// rule of the column header (it prints only while pupils are still to come, so that a summary
// that opens a page has none above it); the signature block; and the warnings.
//
// An official record never leaves anything out silently: whatever a builder or a record form
// could not place is listed in a warning printed at the foot of the record.
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

#include "records/DatosActa.h"
#include "records/EscalaNotas.h"
#include "records/TextosActa.h"
#include "report/Page.h"
#include "report/Report.h"

class QWidget;

namespace tav::data {
class Databases;
}

namespace tav::records {

// One row of the work table: each field's text without the blanks that pad it at the end.
using FilaActa = QHash<QString, QString>;

// A text on a band: its box in millimetres within the band, alignment, font size and lines.
enum Alinea { kIzquierda = 1, kCentro = 2, kDerecha = 3 };
struct Caja {
  double top = 0, left = 0, width = 0, height = 0;
};
struct Etiqueta {
  QString texto;
  Caja caja;
  int alinea = kIzquierda;
  double letra = 8;
  const char* lineas = "";  // the sides drawn: any of "T", "B", "L", "R"
  bool estira = false;
  bool negrita = false;
};

// Where the signatures go: slot k lies in row k / columnas and column k % columnas, at top
// primeraFila + paso * row and left ancho * column. Slots 0 and 1 are the director's and the
// tutor's; rows go on below the last one the band was drawn for, as far as the signatures need.
struct RejillaFirmas {
  double primeraFila = 30;
  double paso = 15;
  int columnas = 5;
  double ancho = 56;
  double anchoCargo = 55;     // the director's and the tutor's lines
  double anchoProfesor = 70;  // a teacher's name
  // The slot of the first subject's block: 2 goes on beside the tutor, `columnas` starts the
  // subjects on a row of their own.
  int primeraAsignatura = 2;
  // Lines to sign on: the tutor's and the teachers' names are left out and every name line, the
  // director's too, is drawn with its bottom line.
  bool paraFirmar = false;
};

enum class FirmasPor { Asignatura, Profesor };

class MarcoActa {
 public:
  // Reads the work table, the level's scale, the texts of `seccion` and the school's row.
  MarcoActa(const data::Databases& bases, const DatosActa& datos, const QString& seccion, int ano);

  const DatosActa& datos() const { return datos_; }
  int ano() const { return ano_; }
  // The text of `clave` in the record's section. Every key asked is remembered
  // (ClavesPedidas), so that the texts the program ships can be checked against what each
  // record prints.
  QString TextoDeActa(const QString& clave) const {
    pedidas_.insert(clave.toUpper());
    return textos_(clave);
  }
  const QString& Seccion() const { return seccion_; }  // of TEXTOS.INI
  const QSet<QString>& ClavesPedidas() const { return pedidas_; }
  QString Centro(const QString& campo) const { return centro_.value(campo); }
  QString NombreAsignatura(const QString& codigo) const;
  // The official record code of a subject of the record's level and course (ASIGCUR.COD_ACTA).
  QString CodigoActa(const QString& codigo) const;
  const EscalaNotas& Notas() const { return escala_; }
  // Whether a grade text passes in the scale's kind 1; `desconocida` answers for a text the scale
  // does not have (an empty text is no grade and is never asked for here).
  bool NotaAprobada(const QString& texto, bool desconocida) const;
  // The value of a grade text in kind 1 from the same row NotaAprobada reads; -1 when none.
  double ValorNota(const QString& texto) const;

  // The pupils' rows; a record form may rewrite their texts before it lays the report out.
  QVector<FilaActa>& Filas() { return filas_; }
  const QVector<FilaActa>& Filas() const { return filas_; }
  // Takes out the rows `sobra` picks (pupils with nothing to show on this record), deleting them
  // from the work table too and packing it, so that the table left in the workstation folder is
  // the one printed.
  void QuitarFilas(const std::function<bool(const FilaActa&)>& sobra);
  // Writes the rows' texts back into the work table, for a record form that rewrites them before
  // it prints: the table left in the workstation folder then holds what the record shows.
  void GuardarFilas();
  // A field worked out for each row as the report prints it.
  void CampoCalculado(const QString& nombre, std::function<QString(const FilaActa&)> calculo);
  // The report prints the rows of `tabla` of the workstation folder, in the order they were
  // written, instead of the work table's: for a form that writes a print table of its own.
  // Read when called, so the form calls it once the table is written.
  void ImprimirDesde(const QString& tabla);
  // The value of calculated field `nombre` for `fila` (empty when there is no such field).
  QString Calculado(const QString& nombre, const FilaActa& fila) const;

  // Paper and orientation; the margins follow the orientation: landscape top 8, bottom 8, left 9,
  // right 15; portrait top 8, bottom 15, left 9, right 9.
  void Papel(report::PaperSize papel, bool apaisado);
  // The paper the record's parameters ask for: size index 0 is A4.
  void PapelDeLosDatos();

  // Starts a band, which then receives the elements added. The column header gets its rule.
  report::Band& Banda(report::BandKind tipo, double altura);
  double TamanoLetra = 10;
  bool Negrita = false;  // of the next elements; a new band starts without it
  report::FrameLines Marco;
  void Lineas(const char* lados);  // sets Marco: any of "T", "B", "L", "R"
  // The width between the margins.
  double AnchoUtil() const;
  // How wide a text prints in Arial of `letra` points, in millimetres, as the report measures it.
  double AnchoTexto(const QString& texto, double letra, bool negrita = false) const;
  // A rule across the printable width at the foot of the band being built.
  void LineaAlPie();

  // An element never runs past the edge of the paper: a width that would (a signature's name in
  // the last column, a note wider than the page) is cut to it.
  void PonerEtiqueta(const QString& texto, int alinea, bool estira, double alto, double ancho,
                     double arriba, double izquierda);
  void PonerEtiqueta(const Etiqueta& e);
  void PonerCampo(const QString& campo, int alinea, bool estira, double alto, double ancho,
                  double arriba, double izquierda);
  // The largest font size from `mayor` down to `menor`, in half points, at which each text
  // (each word of each text, with `porPalabras`) fits on one line in a box `ancho` millimetres
  // wide with the lines `lados`; 0 when not even `menor` does. For narrow cells that would
  // otherwise cut what they print.
  double LetraQueCabe(const QStringList& textos, double ancho, const char* lados, double mayor,
                      double menor, bool porPalabras = false) const;
  // The report's own count of the rows printed.
  void PonerNumeroFila(int alinea, double alto, double ancho, double arriba, double izquierda);

  // The director's and the tutor's signatures (caption above, name 10 below), then one block per
  // subject of the columns given, by subject (the first teacher of the group, or none) or by
  // teacher (every teacher of the group found, a missing teacher ending the subject's search).
  // Gives the lowest edge the signatures reach on the band.
  double Firmas(const RejillaFirmas& rejilla, FirmasPor modo, int columnas,
                const QString& captionDirector, const QString& captionTutor,
                const QString& prefijoNombre, const QString& prefijoAsignatura,
                const std::function<QString(const QString&)>& nombreAsignatura = {});
  QString Tutor() const;
  // The count line of the closing block: the text of `clave1`, the number of pupils on the
  // record, the text of `clave2` and the first pupil's name, the text of `clave3` and the last's.
  QString LineaRecuento(const QString& clave1, const QString& clave2,
                        const QString& clave3) const;

  // Something the record could not place or print as it should.
  void Aviso(const QString& texto);
  const QStringList& Avisos() const { return avisos_; }
  // Prints the warnings on the summary band from `arriba` down, in a box as wide as `ancho`;
  // the band grows with them. Nothing when there are none.
  void PonerAvisos(double arriba, double ancho);

  // A record that cannot be made as asked: the reason, for a message box; nothing is printed.
  void Rechazar(const QString& motivo) { rechazo_ = motivo; }
  const QString& Rechazo() const { return rechazo_; }

  const report::Report& Informe() const { return informe_; }
  report::Report& Informe() { return informe_; }
  // The record laid out into pages, for the preview, the printer or a PDF.
  report::Document Paginas() const;
  bool ExportarPdf(const QString& fichero, QString* error = nullptr) const;
  void VistaPrevia(QWidget* padre = nullptr) const;
  bool Imprimir(bool conDialogo, QWidget* padre = nullptr) const;

 private:
  double AnchoEnElPapel(double ancho, double izquierda) const;
  const data::Databases& bases_;
  DatosActa datos_;
  int ano_ = 0;
  QString seccion_;
  TextosActa textos_;
  mutable QSet<QString> pedidas_;
  EscalaNotas escala_;
  QHash<QString, QString> centro_;
  mutable QHash<QString, QString> nombres_;  // ASIGNOM by code, loaded as asked
  QStringList campos_;
  QVector<FilaActa> filas_;
  QVector<QPair<QString, std::function<QString(const FilaActa&)>>> calculados_;
  report::Report informe_;
  report::Band* banda_ = nullptr;
  QStringList avisos_;
  QString rechazo_;
  // The print table's fields and rows, when the report prints one (ImprimirDesde).
  QStringList camposImpresion_;
  QVector<FilaActa> filasImpresion_;
  bool tablaImpresion_ = false;
};

// The name of a pupil's row for a warning.
QString Quien(const FilaActa& fila);

}  // namespace tav::records
