#pragma once
// The pupil records' one public header: what the program and the other folders may ask of them.
// Their forms are reached by name through the form registry, never by their headers; the pupil
// browser and the base of the per-pupil forms below are what other folders build on directly
// (every form that walks the pupils: grades, absences, discipline, visits, billing, the record
// book), beside the reading of a pupil's grades of one year.
#include <QDialog>
#include <QMargins>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>
#include <functional>
#include <memory>

class QBoxLayout;
class QCheckBox;
class QFrame;
class QGridLayout;
class QLabel;
class QHBoxLayout;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace tav::common {
class ContextoPrincipal;
class RegistroFormularios;
}  // namespace tav::common
namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DbImage;
class DbNavigator;
}

namespace tav::pupils {

// Puts every form of the pupil records that the menu or another folder opens into the registry,
// each under its class's own name.
void registrarFormularios(common::RegistroFormularios& registro);

// The name search's positioning rule, on a dataset of ALUMNOS, with the three texts of the name
// search (a text counts as filled when it is not empty):
//   surname 1, surname 2 and name  -> tag AAN, nearest key "A1 A2 N";
//   surname 1 and surname 2        -> tag AAN, nearest key "A1 A2";
//   only surname 1                 -> tag APELLIDO1, nearest key A1;
//   only surname 2                 -> tag APELLIDO2, nearest key A2;
//   only the name                  -> tag NOMBRE, nearest key N.
// The nearest key is the first row whose key is equal to or follows the value in the tag's order
// (the composed values are laid out as the stored AAN: single blanks between the parts). Any other
// combination leaves the dataset where it was, in its order, and returns false.
bool PosicionarPorNombre(data::TableDataset& alumnos, const QString& apellido1,
                         const QString& apellido2, const QString& nombre);

// A course, and its group when given, as the office says it: "2º ESO B"; a course that is not a
// number goes as it is ("ADM CFGM A"). Blanks around each part do not count.
QString TextoCurso(const QString& nivel, const QString& curso, const QString& grupo = {});

// The size a picture is drawn at in a pupil's photo box (77 × 112, proportions kept; a picture
// that fits is drawn at its own size).
QSize TamanoFotoAlumno(QSize imagen);
// Fits the image control to its picture inside its 81 × 116 panel, as every pupil form shows the
// photograph.
void AjustarFotoAlumno(QWidget* panel, ui::DbImage* foto);
// The framed 81 × 116 box with the photograph of the current row of `fotos` (field FOTO), shown
// when the school shows photographs.
struct CajaFotoAlumno {
  QFrame* panel;
  ui::DbImage* foto;
};
CajaFotoAlumno CreaCajaFotoAlumno(QWidget* padre, data::TableDataset* fotos, bool mostrar);

// ---- a pupil's grades of one year, read from that year's own folder ----
// The record book's reading (pupils/NotasAnoAlumno.h tells how), which the previous-course
// averages share so that both agree on subjects, grades, exemptions and averages.

// One school year of the centre in which the pupil's EXPED is found in ALUMNOS.
struct AnoDelAlumno {
  int Ano = 0;        // first calendar year (CONFIGUR.ANO)
  QString Carpeta;    // the year's data folder, host path
  QString Nivel, Curso, Grupo;  // the pupil's row of that year, trailing blanks removed
  QString Baja;                 // BAJA of that row: not empty when the pupil left that year
};

// An evaluation of a level and course: its code (at most two characters, trimmed) and the date of
// its EVALDATE row as "dd/mm/yyyy" (empty when the row has no date). Both empty when the level has
// no evaluation of that type with a date row for the course.
struct EvaluacionCurso {
  QString Clave;
  QString Fecha;
};

// A grade of one subject in one evaluation, as NOTAS of that year describes its code.
struct Calificacion {
  bool Fila = false;    // the pupil has a grade row of the subject in that evaluation
  QString Codigo;       // NOT1 as stored, trimmed; empty when there is no grade row or no code
  QString Abreviatura;  // ABREVNOTA; the code itself when NOTAS does not know it
  QString Descripcion;  // DESCRIPCIO ("Notable-7"); empty when NOTAS does not know the code
  QString Texto;        // DESCRIPCIO, or the code itself when NOTAS does not know it
  double Valor = 0;     // VALOR; 0 for an unknown code
  bool Aprobada = false;  // APROBADA; false for an unknown code
  bool Conocida = false;  // the code is in NOTAS
  QString Medida;       // Cantabria's measure: ABREVNOTA of NOT5 looked up as type 5; empty if none

  bool Vacia() const { return Codigo.isEmpty(); }
  // The description split at its first "-": the grade in words and the number (both empty for
  // a code NOTAS does not know).
  QString EnLetra() const;
  QString EnNumero() const;
};

enum class ClaseAsignatura { Curso, Optativa, Pendiente };

struct AsignaturaAno {
  QString Asig;        // subject code, trimmed
  QString Nombre;      // ASIGNOM.ASIGNATURA, empty when the code is not there
  ClaseAsignatura Clase = ClaseAsignatura::Curso;
  QString Curso;       // pending subjects: the course the subject belongs to; else the pupil's
  int Orden = 0;       // study-plan ORDEN (0 when the subject is not in the plan of the course)
  QString Exenta;      // "E" exempt, "C" validated, empty otherwise (that year's ALUMASG/ALUMASGP)
  bool Matriculada = false;  // has a non-annulled ALUMASG/ALUMASGP row that year
  bool EnPlan = false;       // found in ASIGCUR for the level and course (pending: the pupil's own)
  bool VerActas = false;     // ASIGCUR.VER_ACTAS
  bool Puntua = false;       // ASIGCUR.PUNTUA of the pupil's own level and course that year
  Calificacion Ordinaria, Extraordinaria;

  // The grade that stands at the end of the year: the extraordinary one when there is one.
  const Calificacion& Final() const { return Extraordinaria.Vacia() ? Ordinaria : Extraordinaria; }
};

// Everything of one pupil in one year.
struct NotasAno {
  int Ano = 0;
  QString Carpeta;
  bool Encontrado = false;  // the pupil is in that year's ALUMNOS; nothing else is filled if not

  // The pupil's row of that year (trailing blanks removed).
  QString Exped, Apellido1, Apellido2, Nombre, Tto, Nivel, Curso, Grupo, Regimen;
  bool Repite = false;   // REPITE
  int NumCurso = 0;      // NIVCUR.NUMCUR of level + course; 0 when absent
  QString DescripcionNivel;  // NIVELES.DESCRIPCIO, empty when the level is not there

  EvaluacionCurso Ordinaria, Extraordinaria;
  bool PromocionOrdinaria = false, PromocionExtraordinaria = false;  // ALUMOBS.PROMO "1","2","S"

  // Course and optional subjects in the order of ALUMASG, then subjects graded that year without
  // an ALUMASG row, then the pending subjects of ALUMASGP, then pending subjects graded without
  // a row. Annulled rows are left out.
  QVector<AsignaturaAno> Asignaturas;

  // The school (CENTRO of that year).
  QString Lugar, Director, Secretario;

  // One line per grade whose code that year's NOTAS does not know: counted as not passed, 0.
  QStringList Avisos;

  // "2023/2024".
  QString AnoAcademico() const;
};

// What a reader other than the record book asks of LeerNotasAno.
struct OpcionesNotasAno {
  // A pending subject takes ORDEN, VER_ACTAS and PUNTUA from the study plan of the course it
  // belongs to (its ALUMASGP CURSO) instead of the pupil's course of that year: an average of
  // the earlier course counts a pending subject as that course's plan says.
  bool PlanDelCursoPendiente = false;
};

// One year's folder read for many pupils: its tables are opened once, the grade scale, the
// subject names, the study plans and the evaluations are read once and kept, and each pupil is
// found by seeking on the EXPED tags. Reading a pupil through it gives exactly what LeerNotasAno
// gives, which is a reader used for a single pupil.
class LectorAno {
 public:
  // Opens ALUMNOS; the other tables are opened when the first found pupil's grades are read.
  // Throws the engine's error when a table cannot be opened.
  LectorAno(const QString& Carpeta, int Ano);
  ~LectorAno();
  LectorAno(const LectorAno&) = delete;
  LectorAno& operator=(const LectorAno&) = delete;

  int Ano() const;
  const QString& Carpeta() const;
  // The pupil's row of that year, as AnosDelAlumnoEnCentro lists it; false when Exped (trimmed)
  // is not in the year's ALUMNOS.
  bool Busca(const QString& Exped, AnoDelAlumno& fila);
  // The grades of pupil Exped in that year; throws as LeerNotasAno.
  NotasAno Leer(const QString& Exped, const OpcionesNotasAno& Opciones = {});

 private:
  struct Datos;
  std::unique_ptr<Datos> d_;
};

// The type-1 grade scale of a level and the study plan of one of its courses in one year's
// folder, for grades that belong to no pupil row of that year (a course taken at another school).
class EscalaYPlan {
 public:
  // Throws as LeerNotasAno when the tables cannot be read.
  EscalaYPlan(const QString& Carpeta, const QString& Nivel, const QString& Curso);
  ~EscalaYPlan();
  // The grade of code Codigo (trimmed) in the level's type-1 scale; Conocida false when the
  // scale lacks it, and an empty Calificacion for an empty code.
  Calificacion Califica(const QString& Codigo) const;
  // ASIGCUR.PUNTUA of the subject in the course's plan; false when the plan lacks it.
  bool Puntua(const QString& Asig) const;

 private:
  struct Datos;
  std::unique_ptr<Datos> d_;
};

// The pupil browser: searching and ordering a form's own cursor on ALUMNOS. The form keeps one
// as a member and calls it from its buttons; after a search the form runs its own refresh.
//
//   NavegadorAlumnos navegador{Principal, *wwAlumnosTable, this};
//   void BotonBuscarPorNombreClick() { if (navegador.BuscarPorNombre()) RefrescoCompleto(); }
//
// Every search made ends with the pupils ordered by TNCGAAN and the pupil found written into the
// hand-over fields of the shared context (ExpedActual, Apellido1Buscado, Apellido2Buscado,
// NombreBuscado), so that the per-pupil forms opened next, and the next name search, start from
// that pupil.
class NavegadorAlumnos {
 public:
  // The three orders of the pupils: by name (tag AAN), by record number (EXPED), by level,
  // course, group and name (TNCGAAN).
  enum class Orden { Nombre, Expediente, Grupo };

  NavegadorAlumnos(common::ContextoPrincipal& principal, data::TableDataset& alumnos,
                   QWidget* propietario);

  // How the browser shows its dialogs: modally (exec) unless replaced. A test puts here a
  // function that fills the dialog and presses its buttons, and returns the dialog's result.
  // The dialog is deleted by the browser afterwards.
  std::function<int(QDialog&)> MostrarDialogo;

  // "Búsqueda de un alumno/a por su nombre": the dialog TBuscaNomAlumnoForm, which leaves the
  // typed texts in Apellido1Buscado, Apellido2Buscado and NombreBuscado, then the positioning
  // rule, the TNCGAAN order and the hand-over; true. Cancelled: false, nothing moved and nothing
  // handed over (the searched texts keep their values).
  bool BuscarPorNombre();
  // Its two halves, for a form that leaves what it shows only once the dialog was accepted: the
  // dialog alone (false when cancelled, nothing changed), then the move to the texts it left.
  bool PedirNombre();
  void IrANombreBuscado();
  // The pupil the shared context holds (the one the last search handed over), found again by
  // his surnames and name exactly as Apellido1Buscado, Apellido2Buscado and NombreBuscado hold
  // them; true, in TNCGAAN order. False, unmoved, when one of the three is empty or nobody bears
  // them: the nearest key alone could be another pupil.
  bool IrAlAlumnoEntregado();
  // "Búsqueda aleatoria de un alumno/a": the filter dialog on APELLIDO1, APELLIDO2, NOMBRE,
  // EXPED, DNI, TURNO, NIVEL, CURSO and GRUPO, each value matching the start of its field ("%"
  // stands for any run of characters), its previous values cleared. Cancelled: false, nothing
  // moved. Otherwise the first pupil that matches, the filter removed again while staying on it;
  // with no match the message "No encontrado" and the first pupil; then the TNCGAAN order and
  // the hand-over; true.
  bool BusquedaAleatoria();
  // "Búsqueda secuencial de un alumno/a": the locate dialog on APELLIDO1 (any field may be
  // chosen; start of the value, any case; "Siguiente" the default), then the hand-over.
  void BusquedaSecuencial();

  // BotonOrdenNombre / BotonOrdenClave / BotonOrdenTNCG: the order changes, the pupil stays.
  void Ordenar(Orden orden);

  // Writes the current pupil's EXPED, NOMBRE, APELLIDO1 and APELLIDO2 into the hand-over fields
  // (every search does it; a form does it too before opening a per-pupil form).
  void EscribirEntrega();

  // A place in the pupils to come back to (0 when there is no current pupil).
  std::uint32_t Marca() const;
  // Back to a place marked; false (and unmoved) when that pupil is gone or not shown.
  bool IrAMarca(std::uint32_t marca);

  data::TableDataset& Alumnos() const { return alumnos_; }

 private:
  int Mostrar(QDialog* dialogo);
  void TrasBusqueda();

  common::ContextoPrincipal& principal_;
  data::TableDataset& alumnos_;
  QWidget* propietario_;
};

// The browser's buttons as every per-pupil form puts them in its bar, left to right: the random
// search (each form names it and words its hint), the sequential search, the name search and,
// when asked, the three orders. Each button runs the form's own handler through the guard; a
// search handler calls the browser and then refreshes the form, the orders call Ordenar.
struct BotonesNavegador {
  QToolButton* Aleatoria = nullptr;
  QToolButton* Secuencial = nullptr;
  QToolButton* PorNombre = nullptr;
  QToolButton* OrdenTNCG = nullptr;  // these three only with the orders
  QToolButton* OrdenNombre = nullptr;
  QToolButton* OrdenClave = nullptr;
};
struct AccionesBusqueda {
  QString nombreAleatoria;  // the random search button's object name
  QString pistaAleatoria;   // and its hint
  std::function<void()> aleatoria, secuencial, porNombre;
  std::function<void(NavegadorAlumnos::Orden)> ordenar;  // empty: no order buttons
};
BotonesNavegador CreaBotonesNavegador(QWidget* barra, QBoxLayout* fila,
                                      const AccionesBusqueda& acciones);

// What the bar of a per-pupil form holds besides the three searches and the close button.
struct DisenoBarraAlumno {
  QString nombreAleatoria = QStringLiteral("BotonBuscar");  // the random search's button
  QString pistaAleatoria = QStringLiteral("Búsqueda aleatoria de un Alumno/a");  // its hint
  bool ordenes = true;    // the three order buttons
  int botones = 0;        // the pupils' navigator buttons (ui::NavButtons); 0: no navigator
  int pagina = 0;         // the rows of its page buttons
  int separacion = 0;     // the room on both sides of the navigator
  // The form's own buttons, after the navigator.
  std::function<void(QWidget* barra, QHBoxLayout* fila)> extra = {};
  std::function<void()> cerrar = {};  // what the close button does; nothing given: reject
};

// The look of the pupil panel: the name in bold over a line of read-only data (field, caption,
// width), "Repite" and "Agota Conv." after them, the photo box on the right.
struct DisenoPanelAlumno {
  struct Dato {
    const char* campo;
    const char* etiqueta;
    int ancho;
  };
  QList<Dato> datos = {{"TURNO", "Turno", 2}, {"NIVEL", "Nivel", 6}, {"CURSO", "Curso", 4},
                       {"GRUPO", "Grupo", 3}, {"DNI", "D.N.I.", 11}, {"EXPED", "Nº Exp.", 7}};
  // How a data's width is given: in characters as wide as the widest of a digit and the
  // average character, in average characters, or in pixels (the box then as wide, no less).
  enum class Medida { Caracteres, CaracteresMedios, Pixeles };
  Medida medida = Medida::Caracteres;
  double escalaNombre = 1.2;  // the name's size against the form's font
  bool marco = true;
  QMargins margenes{6, 4, 6, 4};
  // The data are stops of Tab and the two marks greyed (the record-like panels of the grade
  // and discipline forms); otherwise the data take no focus and the marks only look checked.
  bool fichaDeDatos = false;
  // The name, the data and the form's own lines share the photo's height in a grid (the
  // discipline forms), rather than standing together at the top.
  bool repartirAlto = false;

  // The panel of the grade forms: the record number first, the option last, a record's look.
  static DisenoPanelAlumno Notas(Medida medida);
};

// The base of the forms that work on one pupil at a time (grades, grades from other schools,
// absences, discipline, visits): the pupils (ALUMNOS, read-only) and their photographs, the
// browser, the bar with the three searches, the orders, the pupils' navigator and the close
// button, the pupil panel, and the hand-over. A form built on it adds its own tables and grids,
// says what its searches do with the pupil found (FormActivate and the three Boton…Click), and
// what a move of the navigator shows (AlumnoMovido).
class FormularioPorAlumno : public QDialog {
  Q_OBJECT
 public:
  ~FormularioPorAlumno() override;

  // On every activation of the form.
  virtual void FormActivate() = 0;
  // The bar's three searches: the random one (or, with a pupil handed over, that pupil), the
  // sequential one and the one by name.
  virtual void BotonBuscarClick() = 0;
  virtual void BotonBusquedaSecuencialClick() = 0;
  virtual void BotonBuscarPorNombreClick() = 0;

  NavegadorAlumnos& Navegador() const { return *Navegador_; }
  // The pupil handed over (ExpedActual) when the form was made; empty when opened from the menu.
  const QString& ExpedEntregado() const { return ExpedEntregado_; }
  // A field of the pupil shown, without trailing blanks; empty with no pupil.
  QString Alumno(const char* campo) const;
  // "APELLIDO1 APELLIDO2, NOMBRE" of the pupil shown; empty with no pupil.
  QString NombreAlumno() const;

  common::ContextoPrincipal& Principal;
  data::TableDataset* wwAlumnosTable;
  // Null while the photographs cannot be used (ContextoPrincipal::FotosUtilizables): the forms
  // go on without the pupil's photograph.
  data::TableDataset* wwFotosTable = nullptr;

  QToolButton* BotonBuscar = nullptr;
  QToolButton* BotonBusquedaSecuencial = nullptr;
  QToolButton* BotonBuscarPorNombre = nullptr;
  QToolButton* BotonOrdenTNCG = nullptr;  // these three only in the forms with the orders
  QToolButton* BotonOrdenNombre = nullptr;
  QToolButton* BotonOrdenClave = nullptr;
  QToolButton* BotonCerrar = nullptr;
  ui::DbNavigator* wwDBNavigator1 = nullptr;  // the pupils' navigator, in the forms with one
  // "Ningún alumno/a elegido", in the bar while the form shows nobody.
  QLabel* SinAlumnoLabel = nullptr;

  QFrame* PanelAlumno = nullptr;
  QLabel* NombreLabel = nullptr;
  QCheckBox* RepiteCheck = nullptr;
  QCheckBox* AgotaConvCheck = nullptr;
  QFrame* PanelFoto = nullptr;
  ui::DbImage* FotosDBImage = nullptr;

 protected:
  // Opens the pupils in the order of tag `tagAlumnos` and their photographs (the engine's error
  // when one cannot be opened).
  FormularioPorAlumno(common::ContextoPrincipal& principal, QWidget* parent,
                      const QString& tagAlumnos);

  // The bar, left to right: the searches, the orders, the navigator, the form's own buttons,
  // the close button at the right end.
  QWidget* CrearBarraAlumno(const DisenoBarraAlumno& diseno);

  QFrame* CrearPanelAlumno(const DisenoPanelAlumno& diseno);
  // A line of the form's own under the pupil's data.
  void LineaPanel(QWidget* linea);

  // Runs a search of the browser (or any move of the pupils) without showing each move it
  // makes; its result. A pupil found takes "Ningún alumno/a elegido" away.
  bool Buscar(const std::function<bool()>& busqueda);
  bool Buscando() const { return Buscando_; }
  // Opened on the pupil handed over: the searches and the navigator (and the orders, when
  // asked) are switched off, the form stays on that pupil.
  void FijarAlumno(bool tambienOrdenes = false);
  // The opening of a form from the menu: the name search. Cancelled, the pupil of the shared
  // context (the one the last search handed over) when he is there; otherwise the form says no
  // pupil is chosen, and false: the form shows nobody, never another pupil than those.
  bool BuscarPorNombreAlAbrir();
  // The second half of it, for a form with its own name search: after the cancelled dialog, the
  // shared context's pupil (true) or nobody, said so (false).
  bool AlumnoDelContexto();
  // "Ningún alumno/a elegido" shown (and the pupil panel hidden) or taken away.
  void MostrarSinAlumno(bool si);
  // The photo box shown when photographs are, fitted to the pupil's picture.
  void AjustarFoto();

  // The pupils moved outside a search (the navigator, a master-detail settling down).
  virtual void AlumnoMovido() {}

 private:
  const QString ExpedEntregado_;
  bool Buscando_ = false;
  QVBoxLayout* LineasPanel_ = nullptr;  // the lines beside the photo, or
  QGridLayout* RejillaPanel_ = nullptr;  // their grid when they share its height
  std::unique_ptr<NavegadorAlumnos> Navegador_;
};

}  // namespace tav::pupils
