/*
 * Lists the pages of the document, builds the data of the one chosen and prints it. The
 * constructor gathers in Contexto_ what the builds need: this year's settings and period times,
 * the user's level for teachers, and the previous year's folder and settings. Choosing a row
 * stores its code there and rewrites the note. "Elaborar", or the assistant when accepted, leads
 * to ElaborarEImprimir, where NombreDoc runs the page's build from the table and returns the
 * template, which is printed unless the build set Rechazada. The page list, the settings reader
 * and the rights lookup are free functions that need no window.
 */
#include "orgdoc/TDocForm.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <exception>

#include "common/Accesos.h"
#include "common/AnosEscolares.h"
#include "common/Ayuda.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "common/DocIni.h"
#include "core/IniFile.h"
#include "core/Text.h"
#include "orgdoc/TDocExpert.h"
#include "report/Variables.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::orgdoc {

using common::Clipper::AllTrim;

namespace {

using tav::core::u;

const QString kSinPagina = u("Seleccione previamente una Página del DOC");

// The first lines of the note: what to do before building. Eight empty lines follow.
QStringList NotaInicial() {
  QStringList nota{
      u(" Antes de proceder a elaborar las diferentes Páginas del DOC,  asegúrese de que "),
      u("están completos y actualizados los datos que se especifican para cada una."),
      u(" Puede utilizar el asistente para revisar los datos.")};
  // Gives 3 + 8 = 11 entries. ListBoxPaginaChange assigns Nota_[0] to Nota_[6] by index, so the
  // list must never have fewer than seven.
  for (int i = 0; i < 8; ++i) nota << QString();
  return nota;
}

// What each page's build reads, as the note lists it under "Datos que intervienen:".
QStringList Explicacion(const QString& c) {
  // Compares whole codes, so "1" does not also take "1B" or "1C".
  auto es = [&c](std::initializer_list<const char*> codigos) {
    for (const char* x : codigos)
      if (c == QLatin1String(x)) return true;
    return false;
  };
  if (c == QLatin1String("0")) return {u("- Datos del Centro en Definiciones")};
  if (c == QLatin1String("1")) return {u("- Consejo Escolar en Definiciones/Datos del Centro")};
  if (c == QLatin1String("1B"))
    return {u("- Jefe de Dep.y Otro cargo de Coord en Profesores/Datos de profesores")};
  if (c == QLatin1String("1C")) return {u("- Tutores en Profesores/Datos de profesores")};
  if (c == QLatin1String("1D"))
    return {u("- Cargos en Definiciones/Categorías especialidades y cargos"),
            u("- Otros cargos de Coord. en Profesores/Datos de profesores")};
  if (c == QLatin1String("2"))
    return {u("- Niveles educativos en Definiciones"),
            u("- Datos de alumnos(Nivel y Sexo) en Matrícula")};
  if (es({"3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}))
    return {u("- Nombres de Asignaturas en Definiciones"),
            u("- Asignaturas por cursos(Asig, Nº de Grupos y horas) en Definiciones"),
            u("- Datos de alumnos(Datos académicos) en Matrícula"), u("- Definiciones en D.O.C.")};
  if (es({"14A", "14B", "14C", "15", "16", "16B", "17", "18"}))
    return {u("- Matrícula y notas del curso anterior."), u("- Definiciones en D.O.C.")};
  if (c == QLatin1String("19"))
    return {u("- Categorías, Especialidades y Cargos en Definiciones"),
            u("- Categorías, Especialidades, Cargos y materias impartidas en Profesores"),
            u("- Asignaturas por cursos(Asig., horas y Departamento) en Definiciones")};
  if (c == QLatin1String("20")) return {u("- Personal no Docente en Definiciones/Datos del Centro")};
  if (es({"21", "21B", "22", "23"}))
    return {u("- Definiciones en D.O.C."),
            u("- Asignaturas por cursos(Asig., horas y Departamento) en Definiciones"),
            u("- Datos de profesores (Materias impartidas) en Profesores")};
  if (es({"24", "25", "26", "26B", "27", "27B"}))
    return {u("- Datos de profesores (Horas de Clase) en Profesores"),
            u("- Asignaturas por cursos(Asig., horas y Departamento) en Definiciones"),
            u("- Definiciones en D.O.C.")};
  if (c == QLatin1String("29")) return {u("- Libros de texto en Definiciones")};
  if (es({"32", "33", "34A", "34B"}))
    return {u("- Locales (Tipo, dimensiones y observaciones) en Inventario")};
  if (c == QLatin1String("35")) return {u("- Artículos (Audiovisual) en Inventario")};
  // With nothing to list, the note keeps its dashes.
  return {};
}

// Affects the note alone. Whether a page is built before printing depends on its entry in the page
// table, which NombreDoc looks up.
bool SoloModelo(const QString& c) {
  for (const char* x : {"28", "30", "31", "36", "37"})
    if (c == QLatin1String(x)) return true;
  return false;
}

// "2004/2005" for the school year that begins in 2004.
QString CursoEscolar(int ano) { return QStringLiteral("%1/%2").arg(ano).arg(ano + 1); }

}  // namespace

// The order here is the order on screen. Each code is cut from its own title, so there is no
// second list to keep in step, but every title has to end in "Pag " and its code. The window is
// sized for 48 titles.
const QList<PaginaDoc>& PaginasDelDoc() {
  static const QList<PaginaDoc> paginas = [] {
    const char* titulos[] = {
        "Página inicial. Pag 0",
        "Órganos de Gobierno. Pag 1",
        "Órganos de Coordinación docente (C.C. Pedag.). Pag 1B",
        "Órganos de Coordinación docente (Tutores). Pag 1C",
        "Órganos de Coordinación docente (Otros Cargos). Pag 1D",
        "Alumnado matriculado según las enseñanzas. Pag 2",
        "Alumnado de Educación Secundaria Obligatoria. Pag 3",
        "Alumnado de Bach, mod. Humanidades y C. Sociales. Pag 4",
        "Alumnado de Bach, mod. Ciencias de la Nat. y de la Salud. Pag 5",
        "Alumnado de Bach, mod. Tecnología. Pag 6",
        "Alumnado de Bach, modalidad Artes. Pag 7",
        "Alumnado de BUP y COU. Pag 8",
        "Alumnado de Formación Profesional. Pag 9",
        "Alumnado de Ciclos Formativos. Pag 10",
        "Alumnado de F.P.1 y F.P.2. Pag 11",
        "Alumnado de Garantía Social y otras enseñanzas. Pag 12",
        "Alumnado de centros adscritos. Pag 13",
        "Resumen de resultados curso anterior (ESO). Pag 14A",
        "Resumen de resultados curso anterior (Bachillerato). Pag 14B",
        "Resumen de resultados curso anterior (Ciclos F.). Pag 14C",
        "Resumen de resultados curso anterior (BUP,COU,FP1,FP2). Pag 15",
        "Resultados por asignaturas curso anterior (BUP). Pag 16",
        "Resultados por asignaturas curso anterior (COU). Pag 16B",
        "Resultados por asignaturas curso anterior (FP1 y FP2). Pag 17",
        "Resultados cada Ciclo Formativo curso anterior (FP1 y FP2). Pag 18",
        "Cuadro General del profesorado. Pag 19",
        "Personal no docente. Pag 20",
        "Departamentos Didácticos. Pag 21",
        "Departamentos Didácticos. Pag 21B",
        "Departamentos Didácticos de Familia Profesional. Pag 22",
        "Departamento  de Orientación. Pag 23",
        "Horario de presencia Órganos Unipersonales. Pag 24",
        "Horario general de guardias. Pag 25",
        "Horario individual del profesorado. Pag 26",
        "Observaciones al horario individual del profesorado. Pag 26B",
        "Horario del curso por grupos. Pag 27",
        "Horario del curso por grupos B. Pag 27B",
        "Reuniones de la CCP y Calendario de evaluaciones. Pag 28",
        "Libros de texto. Pag 29",
        "Programas Educativos. Pag 30",
        "Programa anual de Act. Compl. y Extraescolares. Pag 31",
        "Aulas. Pag 32",
        "Laboratorios y aulas tecnlogico-prácticas. Pag 33",
        "Instalaciones deportivas. Pag 34A",
        "Locales especializados. Pag 34B",
        "Biblioteca y equipamiento audiovisual. Pag 35",
        "Variaciones en condicione materiales y dotaciones. Pag 36",
        "Otros datos. Pag 37",
    };
    QList<PaginaDoc> lista;
    for (const char* t : titulos) lista.append({CodigoDePagina(u(t)), u(t)});
    return lista;
  }();
  return paginas;
}

// Takes what follows the first "Pag ", matched with its capital and its space. In "Aulas. Pag 32"
// the mark is at 7, so up to five characters are read from 11 and give "32".
QString CodigoDePagina(const QString& titulo) {
  const qsizetype en = titulo.indexOf(QLatin1String("Pag "));
  // A title without the mark has no code.
  if (en < 0) return {};
  return AllTrim(titulo.mid(en + 4, 5)).left(10);
}

// The folder may be empty, as it is when no previous year is recorded; no file path is made from
// it then. All the fields come from one snapshot, so they belong to the same reading of the
// settings.
AjustesDoc LeerAjustesDoc(const QString& carpeta, bool anterior) {
  const core::IniFile::Snapshot ini =
      core::IniFile(carpeta.isEmpty() ? QString() : common::DocIni::rutaEn(carpeta)).snapshot();
  // Values are cut to the given width without notice. A setting may hold several codes, as CFMED
  // does for page 14C, and those beyond character 50 are lost.
  auto leer = [&ini](const QString& seccion, const char* clave, int ancho, const char* defecto) {
    return ini.readString(seccion, u(clave), u(defecto)).left(ancho);
  };
  // This year's level codes default to empty; the previous year's to the usual codes.
  auto estudio = [&](const char* clave, const char* anteriorPorDefecto) {
    return leer(common::docini::kEstudios, clave, 50, anterior ? anteriorPorDefecto : "");
  };
  const QString& est = common::docini::kEstudios;
  AjustesDoc a;
  a.ESO = estudio("ESO", "ESO");
  a.BUP = estudio("BUP", "BUP");
  a.COU = estudio("COU", "COU");
  // When the key is absent, this gives "" for the current year and "BCNS" for the previous one.
  a.BachCN = estudio("BachCN", "BCNS");
  a.BachCS = estudio("BachCS", "BHCS");
  a.BachAR = estudio("BachAR", "BARTE");
  a.BachTE = estudio("BachTE", "BTECN");
  a.FP1 = estudio("FP1", "FP1");
  a.FP2 = estudio("FP2", "FP2");
  a.CFSUP = estudio("CFSUP", "CFS");
  a.CFMED = estudio("CFMED", "CFM");
  // Read without estudio, so "GS" is the default for both years, unlike the levels above.
  a.GarantiaSocial = leer(est, "Garantia Social", 50, "GS");

  const QString& opc = common::docini::kOpcionesBach;  // "Opcionesbach" is the same section
  // The options and the shifts below default to empty in both years and are cut at 20 characters,
  // not 50.
  a.OpcCN = leer(opc, "OpcCN", 20, "");
  a.OpcCS = leer(opc, "OpcCS", 20, "");
  a.OpcAR = leer(opc, "OpcAR", 20, "");
  a.OpcTE = leer(opc, "OpcTE", 20, "");
  a.OpcCN2 = leer(opc, "OpcCN2", 20, "");
  a.OpcCS2 = leer(opc, "OpcCS2", 20, "");
  a.OpcAR2 = leer(opc, "OpcAR2", 20, "");
  a.OpcTE2 = leer(opc, "OpcTE2", 20, "");

  const QString& tur = common::docini::kTurnos;
  a.Diurno = leer(tur, "Diurno", 20, "");
  a.Vespertino = leer(tur, "Vespertino", 20, "");
  a.Nocturno = leer(tur, "Nocturno", 20, "");
  a.Distancia = leer(tur, "Distancia", 20, "");

  // Read for the current year only: no page takes them from the previous one.
  if (!anterior) {
    // The empty second argument plays no part, since anterior is false here. For the previous year
    // these three fields stay empty.
    a.Primaria = estudio("PRIMARIA", "");
    a.Orientacion = leer(common::docini::kDepartamentos, "Orientacion", 50, "");
    a.FamiliaProfesional = leer(common::docini::kDepartamentos, "Familia Profesional", 50, "");
  }
  return a;
}

// The heading decides first: if its level is anything but full, that level is the answer and the
// entry's own is not looked up. Otherwise the code asked for is both parts joined, so "D" and "U"
// ask for "DU".
int NivelDeEntrada(const common::ContextoPrincipal& p, const QString& cabecera,
                   const QString& entrada) {
  const int nivelCabecera = common::NivelAcceso(p, cabecera);
  if (nivelCabecera != common::AccesoTotal) return nivelCabecera;
  return common::NivelAcceso(p, cabecera + entrada);
}

// Everything the builds take from Contexto_ is loaded before the window can be shown, so a page
// may be built as soon as one is chosen. Only the page code is filled in later.
TDocForm::TDocForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal), Contexto_(principal) {
  setObjectName(QStringLiteral("DocForm"));
  setWindowTitle(u("Documento de Organización de Centros"));
  auto* ayuda = new QShortcut(QKeySequence::HelpContents, this);
  connect(ayuda, &QShortcut::activated, this,
          [this] { common::MostrarAyuda(this, Principal, ContextoAyuda); });

  auto* etiqueta = new QLabel(u("Seleccionar página del DOC"), this);
  ListBoxPagina = new QListWidget(this);
  ListBoxPagina->setObjectName(QStringLiteral("ListBoxPagina"));
  // Two columns: the captions run down the first, then down the second.
  ListBoxPagina->setFlow(QListView::TopToBottom);
  // With a flow from top to bottom, wrapping is what starts a new column when the height runs out.
  ListBoxPagina->setWrapping(true);
  ListBoxPagina->setResizeMode(QListView::Adjust);
  ListBoxPagina->setUniformItemSizes(true);
  for (const PaginaDoc& p : PaginasDelDoc()) ListBoxPagina->addItem(p.titulo);
  const int fila = ListBoxPagina->fontMetrics().height() + 2;
  int ancho = 0;
  // The widest title sets the width of all the cells, so none is cut.
  for (const PaginaDoc& p : PaginasDelDoc())
    ancho = qMax(ancho, ListBoxPagina->fontMetrics().horizontalAdvance(p.titulo));
  ListBoxPagina->setGridSize(QSize(ancho + 16, fila));
  // Tall enough for 24 rows, so that the 48 pages stand in exactly two columns, all in view.
  ListBoxPagina->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ListBoxPagina->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  const int marco = 2 * ListBoxPagina->frameWidth() + 2 * ListBoxPagina->spacing();
  // With a widest title of 300 pixels and a font 16 high, a cell is 316 by 18, and two columns of
  // 24 rows take 632 by 432, plus the frame and 4 to spare. At this height a 49th page would open
  // a third column, out of view because the scroll bars are off.
  ListBoxPagina->setMinimumSize(2 * (ancho + 16) + marco + 4, 24 * fila + marco + 4);
  etiqueta->setBuddy(ListBoxPagina);

  MemoExplica = new QPlainTextEdit(this);
  MemoExplica->setObjectName(QStringLiteral("MemoExplica"));
  MemoExplica->setReadOnly(true);
  // Room for eight lines; the note of a page fills seven, a heading and six more.
  MemoExplica->setFixedHeight(MemoExplica->fontMetrics().height() * 8 + 12);
  Nota_ = NotaInicial();
  MostrarNota();

  BotonElaborar = new QPushButton(u("&Elaborar"), this);
  BotonElaborar->setObjectName(QStringLiteral("BotonElaborar"));
  BotonExperto = new QPushButton(u("&Asistente"), this);
  BotonExperto->setObjectName(QStringLiteral("BotonExperto"));
  BitBtn1 = new QPushButton(u("&Cerrar"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));

  auto* botones = new QHBoxLayout;
  botones->addStretch();
  botones->addWidget(BotonElaborar);
  botones->addWidget(BotonExperto);
  botones->addWidget(BitBtn1);
  auto* raiz = new QVBoxLayout(this);
  raiz->addWidget(etiqueta);
  raiz->addWidget(ListBoxPagina, 1);
  raiz->addWidget(MemoExplica);
  raiz->addLayout(botones);

  // Connected after the rows are in, so filling the list cannot call the handler.
  ui::connectGuarded(ListBoxPagina, &QListWidget::currentRowChanged, this,
                     &TDocForm::ListBoxPaginaChange);
  ui::connectGuarded(BotonElaborar, &QPushButton::clicked, this, &TDocForm::BotonElaborarClick);
  ui::connectGuarded(BotonExperto, &QPushButton::clicked, this, &TDocForm::BotonExpertoClick);
  ui::makeCancelButton(this, BitBtn1);

  // Settings read once: what the definition forms change meanwhile reaches the tables only.
  Contexto_.Rechazada = false;
  Contexto_.Ajustes = LeerAjustesDoc(Principal.PathDatos, false);
  {
    const core::IniFile::Snapshot ini = core::IniFile(common::DocIni::rutaEn(Principal.PathDatos)).snapshot();
    // Periods count from 1 in the keys and from 0 in the arrays: the times of period 1 go to
    // Principio[0] and Final[0]. Each is cut to 10 characters.
    for (int n = 1; n <= common::docini::kPeriodos; ++n) {
      Contexto_.Principio[size_t(n - 1)] =
          ini.readString(common::docini::kHoras, common::clavePrincipio(n)).left(10);
      Contexto_.Final[size_t(n - 1)] =
          ini.readString(common::docini::kHoras, common::claveFinal(n)).left(10);
    }
  }
  // The same entry that EntradaDeFormulario gives for TDatosProfeForm, so the builds and the
  // assistant go by one level.
  Contexto_.NivelProfesores = NivelDeEntrada(Principal, QStringLiteral("P"), QStringLiteral("D"));
  GetDatosCursoAnterior();

  // Every report run while the window is open may show the school years.
  Variables_ = VariablesDelDoc(Principal.Ano);
}

// The year is copied into the function, so the scope does not depend on the window. For 2004,
// CURSOAC gives "2004/2005" and CURSOAN "2003/2004", in whatever case the name is written; any
// other name gives an invalid QVariant.
std::unique_ptr<report::VariableScope> VariablesDelDoc(int ano) {
  return std::make_unique<report::VariableScope>([ano](const QString& nombre) -> QVariant {
    if (nombre.compare(QLatin1String("CURSOAC"), Qt::CaseInsensitive) == 0)
      return CursoEscolar(ano);
    if (nombre.compare(QLatin1String("CURSOAN"), Qt::CaseInsensitive) == 0)
      return CursoEscolar(ano - 1);
    return {};
  });
}

TDocForm::~TDocForm() = default;

// Looks for the folder of the year before: with Ano at 2004, the one listed for 2003. PathAnterior
// is cleared first and stays empty when none is found, which is the sign by which the results
// pages refuse to build.
void TDocForm::GetDatosCursoAnterior() {
  Contexto_.AnoAnterior = Principal.Ano - 1;
  Contexto_.PathAnterior.clear();
  // The school years of this centre as the workstation lists them; compared in code, so no
  // centre letter is ever pasted into a filter.
  QVector<common::AnoEscolar> anos;
  try {
    anos = common::AnosDelCentro(Principal, Principal.IdCentro);
  } catch (const std::exception&) {
    // A workstation without its list of school years knows of no previous year: the pages
    // that need one refuse when they are built.
  }
  // The first entry of that year wins.
  for (const common::AnoEscolar& a : anos)
    if (a.Ano == Contexto_.AnoAnterior) {
      Contexto_.PathAnterior = a.Carpeta;
      break;
    }
  // Read even when there is no previous year. The results pages test PathAnterior, not these
  // settings, so the defaults read here do not make them build.
  Contexto_.AjustesAnterior = LeerAjustesDoc(Contexto_.PathAnterior, true);
}

void TDocForm::MostrarNota() { MemoExplica->setPlainText(Nota_.join(QLatin1Char('\n'))); }

bool TDocForm::HayPagina() {
  if (ListBoxPagina->currentRow() >= 0) return true;
  ui::showMessage(this, kSinPagina);
  return false;
}

void TDocForm::ListBoxPaginaChange() {
  // A row of -1 means that no item is current, and currentItem() would be null.
  if (ListBoxPagina->currentRow() < 0) return;
  const QString codigo = CodigoDePagina(ListBoxPagina->currentItem()->text());
  Contexto_.Pagina = codigo;
  // Clears what the page before left. Page "3" then writes its four lines over entries 1 to 4 and
  // leaves dashes in 5 and 6; a page printed as a bare model keeps all six.
  for (int i = 1; i <= 6; ++i) Nota_[i] = QStringLiteral("-");
  if (SoloModelo(codigo)) {
    Nota_[0] = u("Solo se imprime el modelo.");
  } else if (codigo != QLatin1String("13")) {
    // Page 13 reads nothing and keeps the heading it had.
    Nota_[0] = u("Datos que intervienen:");
    const QStringList lineas = Explicacion(codigo);
    // The limit matches the six dashed lines: more text would run past the part that is cleared on
    // each change.
    for (int i = 0; i < lineas.size() && i < 6; ++i) Nota_[i + 1] = lineas[i];
  }
  MostrarNota();
}

// Does more than name the template: it runs the page's build too, so each call computes the tables
// again. Page 14A gives "DOC14A.TDO".
QString TDocForm::NombreDoc() {
  if (ListBoxPagina->currentRow() < 0) return {};
  const QString codigo = CodigoDePagina(ListBoxPagina->currentItem()->text());
  // Has to be set before the build runs, since one function may serve several pages: Pagina16
  // tells 16B from 16 by this code.
  Contexto_.Pagina = codigo;
  const QString nombre = QStringLiteral("DOC") + codigo + QStringLiteral(".TDO");
  const TablaPaginas& tabla = *Paginas_;
  const auto it = tabla.find(codigo);
  // A page with no function in the table is not an error: nothing is computed and its template is
  // printed as it stands.
  if (it != tabla.end() && it->second) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on the way out even if the build throws. Qt stacks override cursors, so
    // each one set needs its own restore.
    struct Cursor {
      ~Cursor() { QGuiApplication::restoreOverrideCursor(); }
    } cursor;
    it->second(Contexto_);
  }
  return nombre;
}

void TDocForm::ElaborarEImprimir() {
  // A build that throws reaches the error box; nothing is printed and the flag stays.
  const QString plantilla = NombreDoc();
  // Tested only after NombreDoc, because it is the build that sets the flag, for instance when a
  // results page finds no previous year.
  if (!Contexto_.Rechazada) Principal.Servicios().LanzarInforme(plantilla);
  // Cleared here so that one refusal does not stop the next page from printing.
  Contexto_.Rechazada = false;
}

void TDocForm::BotonElaborarClick() {
  if (!HayPagina()) return;
  ElaborarEImprimir();
}

void TDocForm::BotonExpertoClick() {
  if (!HayPagina()) return;
  auto* experto = new TDocExpert(Principal, this);
  // Must come before the dialog runs, because its showEvent reads the page for the title and the
  // first step.
  experto->Pagina = Contexto_.Pagina;
  const int resultado = ui::execAndDelete(experto);
  // By now the assistant has freed its docked form and any read-only hold, so the build reads what
  // the form saved and can write its own tables. The pointer must not be used after the call
  // above, which deletes the dialog.
  if (resultado == QDialog::Accepted) ElaborarEImprimir();
}

// Each call makes a new window, so the settings are read afresh every time it is opened.
void MostrarDOC(common::ContextoPrincipal& principal) {
  ui::execAndDelete(new TDocForm(principal, nullptr));
}

}  // namespace tav::orgdoc
