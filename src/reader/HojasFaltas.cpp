/*
 * Lays out the scannable absence sheets as a report description that the layout engine turns into
 * pages. PrepararHojasFaltas first copies the selection, pupils and subjects out of the data
 * module, or refuses with a message. BuildAbsenceReport then draws the fixed parts of each band
 * once and hangs callbacks on them for what changes by page or pupil. Those callbacks find their
 * data through the ALUMNO position in the row source from FilasHojasFaltas, and number the rows
 * with one shared EstadoHojaFaltas that the title band resets. PaginasHojasFaltas joins the report
 * and its rows.
 */
#include "HojasFaltas.h"

#include <algorithm>
#include <cmath>

#include "report/Layout.h"

namespace tav::reader {

using report::Band;
using report::BandEvent;
using report::BandKind;
using report::Element;
namespace col = columnas_faltas;

namespace {

// One letter per month cell in school-year order, so the position in the string fixes the column:
// the first "E" is at index 4 and is printed at column 6 + 2·4 = 14. Reordering the letters would
// put captions over cells that are read as other months.
const QString kMeses = QStringLiteral("SONDEFMAMJJA");
const QString kTipos = QStringLiteral("FREJ");
const QString kDigitosDia = QStringLiteral("1234567890");

bool quincenal(const DatosHojasFaltas& d) { return d.Modelo != ModeloFaltas::Mensual; }

// An outlined box of the sheet: pen 1, no fill.
Element& caja(Band& band, double left, double top, double width, double height) {
  return CreateSheetShape(band, ShapeKind::Rectangle, 1, left, top, width, height);
}

// A caption centred in its box, in the sheet's small type.
Element& rotuloCentrado(Band& band, const QString& t, double left, double top, double width,
                        double height) {
  Element& e = CreateSheetText(band, t, left, top, width, height, 5);
  e.align = report::HAlign::Center;
  return e;
}

// Header texts of the left part: one per line of height H from the top H.
void textosCabecera(Band& band, const DatosHojasFaltas& d) {
  const MedidasMarco& m = d.Medidas;
  const double ancho = quincenal(d) ? 50 : 45;
  const auto linea = [&](const QString& t, int n, bool subrayado) {
    Element& e = CreateSheetText(band, t, 1, n * m.H, ancho, m.H);
    e.font.bold = true;
    e.font.underline = subrayado;
    return &e;
  };
  // The names given here and to the selection line below are the keys by which
  // AbsenceSheetStartPage finds both elements; "Pag 1" is only a placeholder that it overwrites on
  // each page.
  linea(QStringLiteral("Pag 1"), 1, false)->name = QStringLiteral("Pagina");
  if (!quincenal(d)) {
    linea(QStringLiteral("FALTAS o RETRASOS o EXPULSIONES"), 2, true);
    linea(QStringLiteral("o JUSTIFICACIONES POR MESES"), 3, true);
  } else {
    linea(d.Modelo == ModeloFaltas::Letras ? QStringLiteral("FALTAS y RETRASOS y EXPULSIONES")
                                           : QStringLiteral("NUMERO DE FALTAS"),
          2, false);
    linea(QStringLiteral("POR QUINCENAS"), 3, false);
  }
  linea(QString(), 4, false)->name = QStringLiteral("Seleccion");
}

// Header row 1: month cells, and the kind cells (monthly) or the model mark, the fortnight
// cells and the legend of the day cells (fortnightly).
void filaMesYTipo(Band& band, const DatosHojasFaltas& d, const MarcoHoja& marco) {
  const MedidasMarco& m = marco.medidas();
  const double y = m.filaCabecera(1);
  CreateSheetText(band, QStringLiteral("MES:"), m.columna(2), y, 7, m.H);
  for (int i = 0; i < 12; ++i) marco.casilla(band, col::kMes + 2 * i, y, kMeses.mid(i, 1));
  if (!quincenal(d)) {
    CreateSheetText(band, QStringLiteral("TIPO:"), m.columna(34), y, 7, m.H);
    for (int i = 0; i < 4; ++i) marco.casilla(band, col::kTipo + 2 * i, y, kTipos.mid(i, 1));
    return;
  }
  // The model is told by which of columns 30 and 32 is black; 31 stays white on both.
  const int modelo = d.Modelo == ModeloFaltas::Letras ? col::kModelo : col::kModelo + 2;
  caja(band, m.columna(modelo), y, m.W, m.H).fill = Qt::black;
  CreateSheetText(band, QStringLiteral("Quincena:"), m.columna(35), y, 10, m.H);
  for (int i = 0; i < 2; ++i) {
    marco.casilla(band, col::kQuincena + 2 * i, y, QString::number(i + 1));
    // The enum values 0 and 1 are the cell positions. Indefinida is 2 and matches neither, so both
    // cells stay open for the teacher's mark.
    if (int(d.Quincena) == i)
      caja(band, m.columna(col::kQuincena + 2 * i), y + m.H / 2, m.W, m.H / 2).fill = Qt::black;
  }
  CreateSheetText(band, QStringLiteral("Modelo:"), m.columna(51), y, 10, m.H);
  caja(band, m.columna(56), y, 3 * m.W, m.H / 2);
  rotuloCentrado(band, QStringLiteral("día"), m.columna(56), y, 3 * m.W, m.H);
  // The legend follows the order of the three cells of a day. It stands at columns 56 to 58,
  // exactly above the cells of day column k = 14 (14 + 3·14 = 56), so it has the shape of what it
  // explains.
  const QString leyenda =
      d.Modelo == ModeloFaltas::Letras ? QStringLiteral("FRE") : QStringLiteral("124");
  for (int i = 0; i < 3; ++i) {
    caja(band, m.columna(56 + i), y + m.H / 2, m.W, m.H / 2);
    rotuloCentrado(band, leyenda.mid(i, 1), m.columna(56 + i), y + m.H / 2, m.W, m.H);
  }
}

// The day cells of a pupil row.
void celdasDias(Band& band, const DatosHojasFaltas& d, const MarcoHoja& marco) {
  const MedidasMarco& m = marco.medidas();
  if (!quincenal(d)) {
    for (int dia = 1; dia <= 31; ++dia) {
      // Only the last digit of the day fits in a cell: day 10 takes index 9, "0", and day 31 takes
      // index 0, "1".
      marco.casilla(band, ColumnaDiaMensual(dia), 0, kDigitosDia.mid((dia - 1) % 10, 1));
    }
    return;
  }
  // Sixteen day columns serve either fortnight, 1 to 16 or 16 to 31, so day 16 has a place on
  // both. The last one starts at column 14 + 3·15 = 59 and ends at 61, short of the timing squares
  // at 64.
  for (int k = 0; k < 16; ++k) {
    const double x = m.columna(col::kDias + 3 * k);
    caja(band, x, 0, 3 * m.W, m.H / 2);
    rotuloCentrado(band, RotuloDiaQuincenal(d.Quincena, k), x, 0, 3 * m.W, m.H);
    for (int i = 0; i < 3; ++i)
      caja(band, m.columna(col::kDias + 3 * k + i), m.H / 2, m.W, m.H / 2);
  }
}

// Gives the element inside the band itself, so a change through the pointer is what gets printed.
// It is null for an unknown name, and the callers use it unchecked: a name must be changed both
// where the element is made and where it is looked up.
Element* porNombre(Band& band, const QString& nombre) {
  for (Element& e : band.elements)
    if (e.name == nombre) return &e;
  return nullptr;
}

}  // namespace

int ColumnaDiaMensual(int dia) {
  // 1..10 at 14..23, 11..20 at 25..34, 21..30 at 36..45, 31 at 47
  return col::kDias + (dia - 1) + (dia - 1) / 10;
}

QString RotuloDiaQuincenal(QuincenaHoja q, int k) {
  switch (q) {
    case QuincenaHoja::Primera:
      return QString::number(k + 1);
    case QuincenaHoja::Segunda:
      return QString::number(k + 16);
    case QuincenaHoja::Indefinida:
      break;
  }
  // Both candidate days are shown: k = 0 gives "1-16" and k = 15 gives "16-31".
  return QStringLiteral("%1-%2").arg(k + 1).arg(k + 16);
}

QString RotuloAsignatura(const QString& codigo) {
  // An empty code also comes back unchanged, which AbsenceSheetStartPage relies on to leave out
  // the label. A longer one is split after two characters: "MAT" becomes "MA T".
  if (codigo.size() <= 2) return codigo;
  return codigo.left(2) + QLatin1Char(' ') + codigo.mid(2);
}

// Uses the same header and footer heights as the bands of BuildAbsenceReport, so they must change
// together. With a page 297 high, margins of 10 and a row step of 7, (297 - 20 - 28 - 20) / 7 =
// 32.7 gives 32 rows. A page too small for header and footer gives 0, not a negative count.
int FilasPorPaginaFaltas(const report::PageSetup& pagina, const MedidasMarco& m) {
  const report::Margins& mg = pagina.margins;
  return std::max(0, int(std::floor((pagina.height() - mg.top - mg.bottom -
                                     kFilasCabeceraFaltas * m.paso() - kAltoPieFaltas) /
                                    m.paso())));
}

PreparacionFaltas PrepararHojasFaltas(TDM& dm, ModeloFaltas modelo, QuincenaHoja quincena,
                                      const report::PageSetup& pagina, const MedidasMarco& m) {
  auto d = std::make_shared<DatosHojasFaltas>();
  d->Modelo = modelo;
  d->Quincena = quincena;
  d->Seleccion = dm.Seleccion;
  d->Medidas = m;
  d->Pagina = pagina;
  d->Alumnos = dm.Alumnos;
  d->CodigosCurso = dm.AsignaturasCurso;
  std::shared_ptr<const std::vector<int>> delGrupo;
  for (size_t i = 0; i < d->Alumnos.size(); ++i) {
    // Subjects are collected once per run of pupils with the same group, not once per pupil. This
    // counts on the list being ordered by group; a group split in two runs would be collected
    // twice.
    if (i == 0 || d->Alumnos[i].Grupo != d->Alumnos[i - 1].Grupo) {
      dm.CollectGroupSubjects(int(i));
      // One group over the limit refuses the whole selection, even when earlier groups fitted, so
      // no partial set of sheets comes out.
      if (dm.AsignaturasGrupo.size() > size_t(kMaxAsignaturasFaltas))
        return {nullptr,
                QStringLiteral("El grupo %1 tiene %2 asignaturas y la hoja de faltas sólo tiene "
                               "sitio para %3. No se imprime nada: elija otra selección.")
                    .arg(d->Alumnos[i].Grupo)
                    .arg(dm.AsignaturasGrupo.size())
                    .arg(kMaxAsignaturasFaltas)};
      // A copy is needed because the data module's list is read anew for the next group. All
      // pupils of the run share this one copy.
      delGrupo = std::make_shared<const std::vector<int>>(dm.AsignaturasGrupo);
    }
    // One entry per pupil keeps this list parallel to Alumnos, so the same ALUMNO position serves
    // both.
    d->AsignaturasGrupo.push_back(delGrupo);
  }
  return {d, QString()};
}

void AbsenceReportBeforePrint(EstadoHojaFaltas& estado, const DatosHojasFaltas& d) {
  // The first group is set here so that the first row is not taken for a change of group; the test
  // for an empty list is needed because front() on an empty vector is undefined.
  estado.GrupoActual = d.Alumnos.empty() ? QString() : d.Alumnos.front().Grupo;
  estado.FilaBase = 0;
  estado.FilasImpresas = 0;
}

void AbsenceSheetStartPage(BandEvent& ev, const DatosHojasFaltas& d, const MarcoHoja& marco) {
  const MedidasMarco& m = marco.medidas();
  Band& b = ev.band;
  // The page starts with the row about to be printed: its group names the page.
  const size_t a = size_t(ev.source->value(QStringLiteral("ALUMNO")).toInt());
  const SheetSelection& s = d.Seleccion;
  porNombre(b, QStringLiteral("Pagina"))->text = QStringLiteral("Pag %1").arg(ev.pageNumber);
  porNombre(b, QStringLiteral("Seleccion"))->text =
      QStringLiteral("TUR: %1  NIV: %2  CUR: %3  GRU: %4")
          .arg(s.Turno, s.Nivel, s.Curso, d.Alumnos[a].Grupo);
  const std::vector<int>& asignaturas = *d.AsignaturasGrupo[a];
  const double y2 = m.filaCabecera(2), y3 = m.filaCabecera(3);
  for (size_t i = 0; i < asignaturas.size() && i < size_t(kMaxAsignaturasFaltas); ++i) {
    const int c = col::kAsignatura + 2 * int(i);
    const QString rotulo = RotuloAsignatura(d.CodigosCurso[size_t(asignaturas[i])]);
    // A subject without a code loses its label but keeps its cell below, so the subjects after it
    // stay in their columns.
    if (!rotulo.isEmpty()) {
      Element& e = CreateSheetText(b, rotulo, m.columna(c), y2 - 0.25, 2 * m.W, m.H + 0.5);
      e.wordWrap = true;
    }
    marco.casilla(b, c, y3, QStringLiteral("X"));
  }
}

void AbsenceRowBeforePrint(BandEvent& ev, EstadoHojaFaltas& estado, const DatosHojasFaltas& d,
                           const MarcoHoja& marco, const std::vector<DigitGlyph>& expediente) {
  const PupilEntry& p = d.Alumnos[size_t(ev.source->value(QStringLiteral("ALUMNO")).toInt())];
  // The report's group on GRUPO has already started the new page.
  if (estado.FilasImpresas > 0 && p.Grupo != estado.GrupoActual) {
    estado.GrupoActual = p.Grupo;
    // Rows are counted over the whole printing and the base is subtracted. If 30 rows are out when
    // the group changes, the base becomes 30, and the next pupils get 30 - 30 + 1 = 1 and 31 - 30
    // + 1 = 2.
    estado.FilaBase = estado.FilasImpresas;
  }
  Band& b = ev.band;
  porNombre(b, QStringLiteral("Numero"))->text =
      QString::number(estado.FilasImpresas - estado.FilaBase + 1);
  // Counted only after the number has been worked out; earlier, each group would start at 2.
  ++estado.FilasImpresas;
  porNombre(b, QStringLiteral("Nombre"))->text = p.Nombre;
  // Zeros fill the six glyphs: 1234 is written as "001234". A record number that does not convert
  // gives "000000", and one longer than six digits is not shortened by the padding.
  marco.escribir(b, expediente, 0,
                 QStringLiteral("%1").arg(p.Expediente.toInt(), 6, 10, QLatin1Char('0')));
}

report::Report BuildAbsenceReport(std::shared_ptr<const DatosHojasFaltas> d) {
  const MedidasMarco& m = d->Medidas;
  const MarcoHoja marco(m, d->ultimaColumna());
  report::Report r;
  r.name = quincenal(*d) ? QStringLiteral("Hojas de faltas para scanner (quincenal)")
                         : QStringLiteral("Hojas de faltas para scanner (mensual)");
  r.page = d->Pagina;
  r.font.family = QStringLiteral("Arial");
  r.font.size = 6;
  r.source = QStringLiteral("Filas");
  r.printIfEmpty = false;
  // Held by a shared pointer because the title and detail callbacks outlive this function and must
  // see the same counters. The sheet data are captured the same way, so the report keeps them
  // alive.
  auto estado = std::make_shared<EstadoHojaFaltas>();

  // The report's start: the title band takes no room, it only restarts the running values.
  Band inicio(BandKind::Title, 0);
  inicio.beforePrint = [d, estado](BandEvent&) { AbsenceReportBeforePrint(*estado, *d); };
  r.title = inicio;

  Band cabecera(BandKind::PageHeader, kFilasCabeceraFaltas * m.paso());
  marco.filaDeCuadros(cabecera, 0);
  for (int fila = 1; fila < kFilasCabeceraFaltas; ++fila)
    marco.cuadrosLaterales(cabecera, m.filaCabecera(fila));
  textosCabecera(cabecera, *d);
  filaMesYTipo(cabecera, *d, marco);
  cabecera.beforePrint = [d, marco](BandEvent& ev) { AbsenceSheetStartPage(ev, *d, marco); };
  r.pageHeader = cabecera;

  // Each group from a page of its own.
  report::Group grupo;
  grupo.name = QStringLiteral("Grupo");
  // The engine breaks on a change of GRUPO between consecutive rows, so the rows must come with
  // each group's pupils together.
  grupo.expression = QStringLiteral("GRUPO");
  grupo.newPage = true;
  r.groups.push_back(grupo);

  Band detalle(BandKind::Detail, m.paso());
  marco.cuadrosLaterales(detalle, 0);
  CreateSheetText(detalle, QString(), 1, 0, 4, m.H).name = QStringLiteral("Numero");
  CreateSheetText(detalle, QString(), 5, 0, 43, m.H).name = QStringLiteral("Nombre");
  // The glyphs are made once on the band, and the callback receives them to write each pupil's
  // number into.
  const std::vector<DigitGlyph> expediente = marco.digitos(detalle, 0, 6);
  celdasDias(detalle, *d, marco);
  detalle.beforePrint = [d, estado, marco, expediente](BandEvent& ev) {
    AbsenceRowBeforePrint(ev, *estado, *d, marco, expediente);
  };
  r.detail = detalle;

  Band pie(BandKind::PageFooter, kAltoPieFaltas);
  CreateSheetText(pie, QStringLiteral("Profesor:"), 1, 10, 45, 5, 8);
  r.pageFooter = pie;
  return r;
}

report::Report BuildMonthlyAbsenceReport(std::shared_ptr<const DatosHojasFaltas> d) {
  return BuildAbsenceReport(std::move(d));
}

report::Report BuildFortnightAbsenceReport(std::shared_ptr<const DatosHojasFaltas> d) {
  return BuildAbsenceReport(std::move(d));
}

std::unique_ptr<report::MemoryDataSource> FilasHojasFaltas(const DatosHojasFaltas& d) {
  auto filas = std::make_unique<report::MemoryDataSource>(
      QStringList{QStringLiteral("ALUMNO"), QStringLiteral("GRUPO")});
  // ALUMNO is the index into the pupil list, not a record number; the header and row callbacks use
  // it directly as a subscript, so these rows must come from the same data as the report.
  for (size_t a = 0; a < d.Alumnos.size(); ++a) filas->addRow({int(a), d.Alumnos[a].Grupo});
  return filas;
}

report::Document PaginasHojasFaltas(std::shared_ptr<const DatosHojasFaltas> d) {
  const auto filas = FilasHojasFaltas(*d);
  const report::Report r =
      quincenal(*d) ? BuildFortnightAbsenceReport(d) : BuildMonthlyAbsenceReport(d);
  // The key "Filas" must equal the report's source name. The engine gets a bare pointer, so the
  // rows stay owned here until the layout is done.
  return report::layoutReport(r, {{QStringLiteral("Filas"), filas.get()}});
}

}  // namespace tav::reader
