// The absence sheets: their printed layout, and pages printed, filled in by a teacher, scanned
// with the distortion kit and decoded back into their page table.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>

#include "HojaPrueba.h"
#include "LectorTestSupport.h"
#include "core/Paths.h"
#include "data/Databases.h"
#include "reader/HojasFaltas.h"
#include "reader/LecturaFaltas.h"
#include "reader/LecturaPaginas.h"
#include "reader/MotorLectura.h"
#include "reader/TDM.h"
#include "reader/TFormErrorScanner.h"
#include "reader/TFormHojasFalt.h"
#include "reader/TFormHojasFalt2.h"
#include "report/Layout.h"
#include "report/Renderer.h"
#include "ui/MessageBox.h"

using namespace tav::reader;
using tav::report::Document;
using tav::report::Page;
using tav::report::RectItem;
using tav::report::TextItem;

namespace {

namespace col = columnas_faltas;

struct Alumno {
  QString grupo;
  int exped;
  int asignaturas = -1;  // takes the first n subjects of the course; −1 every one
};

tav::report::PageSetup pagina(double arriba = 10, double abajo = 10) {
  tav::report::PageSetup p;
  p.margins = tav::report::Margins{10, arriba, 10, abajo};
  return p;
}

// The sheets of `alumnos`, every pupil taking every subject of `asignaturas`.
std::shared_ptr<DatosHojasFaltas> datos(ModeloFaltas modelo, QuincenaHoja q,
                                        const std::vector<Alumno>& alumnos,
                                        const std::vector<QString>& asignaturas,
                                        const MedidasMarco& m = MedidasMarco::desde(2, 5),
                                        const tav::report::PageSetup& pag = pagina()) {
  tav::data::Databases bases;
  TDM dm(&bases);
  dm.Seleccion = SheetSelection{"D", "ESO", "1", "", "", ""};
  dm.AsignaturasCurso = asignaturas;
  for (const Alumno& a : alumnos) {
    PupilEntry p;
    p.Nombre = QStringLiteral("APELLIDO%1, ANA").arg(a.exped);
    p.Grupo = a.grupo;
    p.Expediente = QString::number(a.exped);
    for (size_t i = 0; i < asignaturas.size(); ++i)
      if (a.asignaturas < 0 || int(i) < a.asignaturas) p.Asignaturas.push_back(int(i));
    dm.Alumnos.push_back(p);
  }
  return PrepararHojasFaltas(dm, modelo, q, pag, m).Datos;
}

MedidasMarco medidasExactas() {
  MedidasMarco m;
  m.W = 2, m.H = 5;
  return m;
}

std::vector<QRectF> negros(const Page& page) {
  std::vector<QRectF> out;
  for (const auto& it : page.items)
    if (const auto* r = std::get_if<RectItem>(&it); r && r->fill == QColor(Qt::black))
      out.push_back(r->rect);
  return out;
}

bool hayNegro(const Page& page, const QRectF& caja) {
  for (const QRectF& r : negros(page))
    if (std::abs(r.left() - caja.left()) < 0.01 && std::abs(r.top() - caja.top()) < 0.01 &&
        std::abs(r.width() - caja.width()) < 0.01 && std::abs(r.height() - caja.height()) < 0.01)
      return true;
  return false;
}

// The pupil rows of a page: the left timing squares below the four header rows.
int filasDePagina(const Page& page, const DatosHojasFaltas& d) {
  const MedidasMarco& m = d.Medidas;
  int n = 0;
  for (const QRectF& r : negros(page))
    if (std::abs(r.left() - (d.Pagina.margins.left + m.columna(0))) < 0.01 &&
        std::abs(r.width() - m.W) < 0.01 && std::abs(r.height() - m.H) < 0.01)
      ++n;
  return n - kFilasCabeceraFaltas;
}

// The row numbers printed on a page, top to bottom.
QStringList numeros(const Page& page) {
  QStringList out;
  for (const auto& it : page.items)
    if (const auto* t = std::get_if<TextItem>(&it);
        t && std::abs(t->rect.left() - 11) < 0.01 && std::abs(t->rect.width() - 4) < 0.01)
      out << t->lines;
  return out;
}

std::vector<Alumno> grupo(const QString& g, int desde, int n) {
  std::vector<Alumno> out;
  for (int i = 0; i < n; ++i) out.push_back({g, desde + i});
  return out;
}

}  // namespace

// W = 2 mm and H = 5 mm: the right squares stand at 150 mm (monthly) and 178 mm (fortnightly)
// from the left margin, and an A4 page with 5 mm margins holds 37 pupil rows.
TEST(HojasFaltas, CuadrosDeLaDerechaYFilasPorPagina) {
  struct Caso {
    ModeloFaltas modelo;
    double derecha;
  };
  for (const Caso& c : {Caso{ModeloFaltas::Mensual, 150}, Caso{ModeloFaltas::Letras, 178},
                        Caso{ModeloFaltas::Numerico, 178}}) {
    SCOPED_TRACE(int(c.modelo));
    const auto d = datos(c.modelo, QuincenaHoja::Primera, grupo("A", 1, 40), {"MAT"},
                         medidasExactas(), pagina(5, 5));
    ASSERT_TRUE(d);
    EXPECT_EQ(FilasPorPaginaFaltas(d->Pagina, d->Medidas), 37);
    const Document doc = PaginasHojasFaltas(d);
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(filasDePagina(doc.page(0), *d), 37);
    EXPECT_EQ(filasDePagina(doc.page(1), *d), 3);
    const double x = 10 + c.derecha;
    // Row 0 and the three header rows, then the first pupil row, at the same right column.
    for (int fila = 0; fila <= 4; ++fila)
      EXPECT_TRUE(hayNegro(doc.page(0), QRectF(x, 5 + fila * 6.5, 2, 5))) << fila;
    EXPECT_FALSE(hayNegro(doc.page(0), QRectF(x + 2, 5 + 6.5, 2, 5)));
    // Row 0 has a square in every even column.
    int fila0 = 0;
    for (const QRectF& r : negros(doc.page(0)))
      if (std::abs(r.top() - 5) < 0.01 && std::abs(r.height() - 5) < 0.01) ++fila0;
    EXPECT_EQ(fila0, int(c.derecha - 50) / 4 + 1);
    // The numbering goes on over the page within the group.
    EXPECT_TRUE(doc.page(1).texts().contains(QStringLiteral("38")));
  }
}

// Without a group every group starts on a page of its own, numbered from 1, with its own group
// in the selection and its own subjects in rows 2 and 3.
TEST(HojasFaltas, CadaGrupoEmpiezaPaginaYNumeraDesdeUno) {
  // Group B takes only the first subject of the course.
  std::vector<Alumno> alumnos = grupo("A", 100, 3);
  alumnos.push_back({"B", 200, 1});
  alumnos.push_back({"B", 201, 1});
  const auto d = datos(ModeloFaltas::Mensual, QuincenaHoja::Primera, alumnos, {"MATE", "LE", "I"});
  ASSERT_TRUE(d);
  const Document doc = PaginasHojasFaltas(d);
  ASSERT_EQ(doc.pageCount(), 2);
  const QStringList p1 = doc.page(0).texts(), p2 = doc.page(1).texts();
  EXPECT_EQ(filasDePagina(doc.page(0), *d), 3);
  EXPECT_EQ(filasDePagina(doc.page(1), *d), 2);
  EXPECT_TRUE(p1.contains(QStringLiteral("Pag 1")));
  EXPECT_TRUE(p2.contains(QStringLiteral("Pag 2")));
  EXPECT_TRUE(p1.contains(QStringLiteral("TUR: D  NIV: ESO  CUR: 1  GRU: A")));
  EXPECT_TRUE(p2.contains(QStringLiteral("TUR: D  NIV: ESO  CUR: 1  GRU: B")));
  EXPECT_TRUE(p2.contains(QStringLiteral("APELLIDO201, ANA")));
  EXPECT_EQ(numeros(doc.page(0)), (QStringList{"1", "2", "3"}));
  EXPECT_EQ(numeros(doc.page(1)), (QStringList{"1", "2"}));
  // One report laid out twice (a preview, then the print) numbers its rows alike.
  const tav::report::Report informe = BuildMonthlyAbsenceReport(d);
  for (int vez = 0; vez < 2; ++vez) {
    const auto filas = FilasHojasFaltas(*d);
    const Document otra =
        tav::report::layoutReport(informe, {{QStringLiteral("Filas"), filas.get()}});
    ASSERT_EQ(otra.pageCount(), 2);
    EXPECT_EQ(numeros(otra.page(1)), (QStringList{"1", "2"})) << vez;
  }
  // "MATE" on two lines, a two-letter code as it is; group B shows one subject cell ("X").
  const qsizetype ma = p1.indexOf(QStringLiteral("MA"));
  ASSERT_GE(ma, 0);
  EXPECT_EQ(p1.value(ma + 1), QStringLiteral("TE"));
  EXPECT_TRUE(p1.contains(QStringLiteral("LE")));
  EXPECT_EQ(p1.count(QStringLiteral("X")), 3);
  EXPECT_EQ(p2.count(QStringLiteral("X")), 1);
  EXPECT_FALSE(p2.contains(QStringLiteral("LE")));
  for (const char* t : {"FALTAS o RETRASOS o EXPULSIONES", "o JUSTIFICACIONES POR MESES",
                        "MES:", "TIPO:", "Profesor:"})
    EXPECT_TRUE(p1.contains(QString::fromUtf8(t))) << t;
}

TEST(HojasFaltas, RotulosDeAsignaturaYDias) {
  const std::vector<std::pair<QString, QString>> asignaturas{
      {"MATE", "MA TE"}, {"LE", "LE"}, {"I", "I"}, {"ING", "IN G"}, {"", ""}};
  for (const auto& [codigo, rotulo] : asignaturas) EXPECT_EQ(RotuloAsignatura(codigo), rotulo);
  struct Caso {
    QuincenaHoja q;
    int k;
    const char* rotulo;
  };
  for (const Caso& c : {Caso{QuincenaHoja::Primera, 0, "1"},
                        {QuincenaHoja::Primera, 15, "16"},
                        {QuincenaHoja::Segunda, 0, "16"},
                        {QuincenaHoja::Segunda, 15, "31"},
                        {QuincenaHoja::Indefinida, 0, "1-16"},
                        {QuincenaHoja::Indefinida, 15, "16-31"}})
    EXPECT_EQ(RotuloDiaQuincenal(c.q, c.k), QString::fromLatin1(c.rotulo));
  const std::vector<std::pair<int, int>> dias{{1, 14},  {10, 23}, {11, 25}, {20, 34},
                                              {21, 36}, {30, 45}, {31, 47}};
  for (const auto& [dia, columna] : dias) EXPECT_EQ(ColumnaDiaMensual(dia), columna) << dia;
}

// The model mark: black at 30 (letters) or 32 (numbers), 31 always white, none on the monthly
// sheet; the chosen fortnight's cell printed filled in; the day captions of the fortnight.
TEST(HojasFaltas, MarcaDeModeloQuincenaYDias) {
  struct Caso {
    ModeloFaltas modelo;
    QuincenaHoja q;
    int marca;     // column of the model mark, −1 none
    int quincena;  // column of the filled fortnight cell, −1 none
    const char* primerDia;
    const char* ultimoDia;
    const char* titulo;
  };
  const Caso casos[] = {
      {ModeloFaltas::Mensual, QuincenaHoja::Primera, -1, -1, nullptr, nullptr,
       "FALTAS o RETRASOS o EXPULSIONES"},
      {ModeloFaltas::Letras, QuincenaHoja::Primera, 30, 40, "1", "16",
       "FALTAS y RETRASOS y EXPULSIONES"},
      {ModeloFaltas::Letras, QuincenaHoja::Segunda, 30, 42, "16", "31", "POR QUINCENAS"},
      {ModeloFaltas::Numerico, QuincenaHoja::Indefinida, 32, -1, "1-16", "16-31",
       "NUMERO DE FALTAS"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.titulo);
    const auto d = datos(c.modelo, c.q, grupo("A", 1, 1), {"MAT"}, medidasExactas());
    ASSERT_TRUE(d);
    const Document doc = PaginasHojasFaltas(d);
    const Page& p = doc.page(0);
    const auto celda = [&](int columna, double arriba, double alto) {
      return QRectF(10 + 50 + 2 * columna, 10 + 6.5 + arriba, 2, alto);
    };
    for (int columna : {30, 31, 32})
      EXPECT_EQ(hayNegro(p, celda(columna, 0, 5)), columna == c.marca) << columna;
    for (int columna : {40, 42})
      EXPECT_EQ(hayNegro(p, celda(columna, 2.5, 2.5)), columna == c.quincena) << columna;
    const QStringList t = p.texts();
    EXPECT_TRUE(t.contains(QString::fromUtf8(c.titulo)));
    if (!c.primerDia) {
      EXPECT_FALSE(t.contains(QStringLiteral("Quincena:")));
      continue;
    }
    EXPECT_TRUE(t.contains(QStringLiteral("Quincena:")));
    EXPECT_FALSE(t.contains(QStringLiteral("TIPO:")));
    // Day captions follow the record number; legend "día" and its three cells come before.
    const qsizetype primero =
        t.indexOf(QString::fromLatin1(c.primerDia), t.indexOf("APELLIDO1, ANA"));
    ASSERT_GE(primero, 0);
    EXPECT_EQ(t.value(primero + 15), QString::fromLatin1(c.ultimoDia));
    const QString leyenda = c.modelo == ModeloFaltas::Letras ? "F" : "1";
    EXPECT_EQ(t.value(t.indexOf(QString::fromUtf8("día")) + 1), leyenda);
  }
}

// A group that takes more subjects than the sheet has room for is refused with its name, not cut.
TEST(HojasFaltas, MasDeVeinticuatroAsignaturasSeRechazan) {
  for (int n : {24, 25}) {
    std::vector<QString> asignaturas;
    for (int i = 0; i < n; ++i) asignaturas.push_back(QStringLiteral("A%1").arg(i));
    tav::data::Databases bases;
    TDM dm(&bases);
    dm.AsignaturasCurso = asignaturas;
    PupilEntry p;
    p.Grupo = "C";
    p.Expediente = "7";
    for (int i = 0; i < n; ++i) p.Asignaturas.push_back(i);
    dm.Alumnos = {p};
    const PreparacionFaltas r = PrepararHojasFaltas(dm, ModeloFaltas::Letras, QuincenaHoja::Primera,
                                                    pagina(), MedidasMarco::desde(2, 5));
    EXPECT_EQ(bool(r.Datos), n <= 24) << n;
    if (n > 24) {
      EXPECT_TRUE(r.Rechazo.contains(QStringLiteral("El grupo C tiene 25 asignaturas")));
    }
  }
}

TEST(LecturaFaltas, EleccionDeCeldaYModelo) {
  struct Eleccion {
    std::vector<int> rellenos;
    int umbral;
    int elegida;
  };
  for (const Eleccion& e : {Eleccion{{0, 60, 80, 80}, 50, 2},  // the fullest; the first of equals
                            {{49, 10, 0}, 50, -1},             // nothing dark enough
                            {{0, 0, 0}, UmbralOscuro(0), -1},  // a setting of 0 marks nothing
                            {{0, 3, 0}, UmbralOscuro(0), 1},
                            {{}, 50, -1}})
    EXPECT_EQ(ElegirCelda(e.rellenos, e.umbral), e.elegida);
  struct Modelo {
    int a, b, c;
    std::optional<ModeloFaltas> modelo;
  };
  for (const Modelo& m : {Modelo{90, 0, 0, ModeloFaltas::Letras},
                          {0, 0, 90, ModeloFaltas::Numerico},
                          {0, 0, 0, ModeloFaltas::Mensual},
                          {90, 0, 90, ModeloFaltas::Letras},
                          {90, 90, 0, std::nullopt},
                          {0, 90, 0, ModeloFaltas::Mensual}})
    EXPECT_EQ(ModeloDeRellenos(m.a, m.b, m.c, 50), m.modelo);
}

namespace {

// What the teacher marks on one page, and what its reading must give.
using Relleno = hojaprueba::RellenoFaltas;

AjustesMotor ajustesDe(const MedidasMarco& m, int relleno = 50) {
  AjustesMotor a;
  a.anchoCelda = m.W;
  a.trazo = m.p2;
  a.rellenoMinimo = relleno;
  return a;
}

// The first page of `d` filled in as `r` says and scanned with `dist`.
QImage rellenarYEscanear(const DatosHojasFaltas& d, const Document& doc, const Relleno& r, int dpi,
                         const hojaprueba::Distorsion& dist, std::vector<QPoint> extra = {}) {
  std::vector<QPoint> celdas = std::move(extra);
  for (const QPoint& c : hojaprueba::celdasFaltas(r, d.Modelo)) celdas.push_back(c);
  QRandomGenerator azar(dist.semilla);
  return hojaprueba::escanearPagina(hojaprueba::rellenarHoja(doc, 0, dpi, d.Medidas, celdas, azar),
                                    dist, azar);
}

QString marcasAlAzar(QRandomGenerator& azar, int posiciones) {
  QString s(kMarcasFaltas, QLatin1Char(' '));
  for (int p = 0; p < posiciones; ++p)
    if (azar.bounded(4) == 0) s[p] = QLatin1Char('1');
  return s;
}

}  // namespace

// Each sheet kind printed, filled in, scanned at 150 to 200 dpi askew and speckled, and read
// back into exactly the page table the teacher meant.
TEST(LecturaFaltas, HojasRellenadasSeLeenEnSuTablaDePagina) {
  struct Caso {
    ModeloFaltas modelo;
    QuincenaHoja q;
    int dpi;
    double giro;
    double motas;
  };
  const Caso casos[] = {
      {ModeloFaltas::Mensual, QuincenaHoja::Primera, 200, 0, 0},
      {ModeloFaltas::Mensual, QuincenaHoja::Primera, 150, -0.2, 0.001},
      {ModeloFaltas::Letras, QuincenaHoja::Primera, 200, 0.3, 0.001},
      {ModeloFaltas::Letras, QuincenaHoja::Indefinida, 150, -0.3, 0},
      {ModeloFaltas::Numerico, QuincenaHoja::Segunda, 200, -0.5, 0.002},
      {ModeloFaltas::Numerico, QuincenaHoja::Indefinida, 180, 0.2, 0.001},
  };
  const std::vector<int> expedientes{7, 42, 999999, 123456, 80808, 314159};
  std::vector<Alumno> alumnos;
  for (int e : expedientes) alumnos.push_back({"B", e});
  std::vector<QString> asignaturas;
  for (int i = 0; i < 24; ++i)
    asignaturas.push_back(QStringLiteral("S%1").arg(i, 2, 10, QChar('0')));
  int n = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << "caso " << n);
    QRandomGenerator azar(quint32(100 + n++));
    const auto d = datos(c.modelo, c.q, alumnos, asignaturas);
    ASSERT_TRUE(d);
    const bool mensual = c.modelo == ModeloFaltas::Mensual;
    Relleno r;
    r.mes = 1 + azar.bounded(12);
    r.asignatura = azar.bounded(24);
    if (mensual) r.tipo = azar.bounded(5) - 1;
    if (c.q == QuincenaHoja::Indefinida) r.quincena = azar.bounded(3) - 1;
    for (size_t j = 0; j < alumnos.size(); ++j)
      r.marcas.push_back(marcasAlAzar(azar, mensual ? 31 : 48));
    r.marcas[1] = QString(kMarcasFaltas, QLatin1Char(' '));  // a pupil without absences

    const Document doc = PaginasHojasFaltas(d);
    hojaprueba::Distorsion dist;
    dist.giro = c.giro, dist.motas = c.motas, dist.semilla = quint32(n);
    MotorLectura motor(ajustesDe(d->Medidas));
    motor.setPage(rellenarYEscanear(*d, doc, r, c.dpi, dist));
    HojaFaltasLeida hoja;
    const ResultadoFaltas res = DecodeAbsenceSheet(motor, hoja);
    ASSERT_EQ(res.Fallo, FalloFaltas::Ninguno) << res.LineaCabecera;

    EXPECT_EQ(hoja.Mes, r.mes);
    EXPECT_EQ(hoja.Modelo, c.modelo);
    EXPECT_EQ(hoja.ColumnaAsignatura, r.asignatura);
    if (mensual) {
      EXPECT_EQ(hoja.Tipo, std::max(r.tipo, 0));
    } else {
      const int printed = c.q == QuincenaHoja::Indefinida ? std::max(r.quincena, 0) : int(c.q);
      EXPECT_EQ(hoja.Quincena, printed);
    }
    ASSERT_EQ(hoja.Filas.size(), alumnos.size());
    for (size_t j = 0; j < alumnos.size(); ++j) {
      EXPECT_EQ(hoja.Filas[j].Linea, int(j) + 1);
      EXPECT_EQ(hoja.Filas[j].Expediente, expedientes[j]) << j;
      EXPECT_EQ(hoja.Filas[j].Marcas, r.marcas[j]) << j;
      EXPECT_TRUE(hoja.Filas[j].Dudosas.empty()) << j;
    }
  }
}

// A corpus of filled-in sheets of the three kinds, scanned at 150, 200 and 300 dpi up to 1.2°
// askew, speckled and sometimes folded: a row is read right, or it says it leaves a doubt (an
// unreadable record number or a day cell near the least fill); a wrong row that looks sure is a
// failure.
TEST(LecturaFaltas, CorpusDeHojasDistorsionadas) {
  const std::vector<int> expedientes{7, 42, 999999, 123456, 80808, 314159, 2718, 161803};
  std::vector<Alumno> alumnos;
  for (int e : expedientes) alumnos.push_back({"B", e});
  const std::pair<ModeloFaltas, QuincenaHoja> tipos[] = {
      {ModeloFaltas::Mensual, QuincenaHoja::Primera},
      {ModeloFaltas::Letras, QuincenaHoja::Indefinida},
      {ModeloFaltas::Numerico, QuincenaHoja::Segunda}};
  QRandomGenerator azar(2027);
  const int dpis[] = {150, 200, 300};
  int sinLeer = 0, filas = 0, conDuda = 0, erroneas = 0;
  for (int i = 0; i < 45; ++i) {
    const auto [modelo, q] = tipos[i % 3];
    const auto d = datos(modelo, q, alumnos, {"MAT", "LEN", "ING", "HIS"});
    ASSERT_TRUE(d);
    const bool mensual = modelo == ModeloFaltas::Mensual;
    Relleno r;
    r.mes = 1 + azar.bounded(12);
    r.asignatura = azar.bounded(4);
    if (mensual) r.tipo = azar.bounded(4);
    for (size_t j = 0; j < alumnos.size(); ++j)
      r.marcas.push_back(marcasAlAzar(azar, mensual ? 31 : 48));
    hojaprueba::Distorsion dist;
    dist.giro = (azar.generateDouble() - 0.5) * 2.4;
    dist.motas = azar.generateDouble() * 0.001;
    dist.pliegue = azar.bounded(4) == 0;
    dist.semilla = azar.generate();
    const Document doc = PaginasHojasFaltas(d);
    MotorLectura motor(ajustesDe(d->Medidas));
    motor.setPage(rellenarYEscanear(*d, doc, r, dpis[i % 3], dist));
    HojaFaltasLeida hoja;
    if (DecodeAbsenceSheet(motor, hoja).Fallo != FalloFaltas::Ninguno) {
      ++sinLeer;
      continue;
    }
    EXPECT_EQ(hoja.Mes, r.mes) << i;
    EXPECT_EQ(hoja.Modelo, modelo) << i;
    EXPECT_EQ(hoja.ColumnaAsignatura, r.asignatura) << i;
    for (size_t j = 0; j < hoja.Filas.size() && j < alumnos.size(); ++j) {
      const AbsencePageRow& f = hoja.Filas[j];
      ++filas;
      if (f.Expediente < 0 || !f.Dudosas.empty()) {
        ++conDuda;
        continue;
      }
      if (f.Expediente != expedientes[j] || f.Marcas != r.marcas[j]) {
        ++erroneas;
        ADD_FAILURE() << "page " << i << " row " << j << ": " << f.Expediente << " "
                      << f.Marcas.toStdString() << " for " << r.marcas[j].toStdString();
      }
    }
  }
  std::printf("[ corpus ] 45 absence pages: %d not read, %d rows read, %d with a doubt, %d wrong\n",
              sinLeer, filas, conDuda, erroneas);
  EXPECT_LE(sinLeer, 2);
  EXPECT_LE(conDuda, filas / 5);
}

// Pages that say too little to be read: each gives its reason, and nothing of its rows.
TEST(LecturaFaltas, PaginasQueNoSeLeen) {
  const auto d = datos(ModeloFaltas::Mensual, QuincenaHoja::Primera, grupo("A", 1, 3), {"MAT"});
  ASSERT_TRUE(d);
  const Document doc = PaginasHojasFaltas(d);
  struct Caso {
    const char* que;
    Relleno r;
    std::vector<QPoint> extra;
    FalloFaltas fallo;
  };
  Relleno sinMes;
  sinMes.mes = 0;
  Relleno sinAsignatura;
  sinAsignatura.asignatura = -1;
  const Caso casos[] = {
      {"sin mes", sinMes, {}, FalloFaltas::Mes},
      {"columnas de modelo 30 y 31 oscuras", Relleno{}, {{30, 1}, {31, 1}}, FalloFaltas::Modelo},
      {"sin asignatura", sinAsignatura, {}, FalloFaltas::Asignatura},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    MotorLectura motor(ajustesDe(d->Medidas));
    motor.setPage(rellenarYEscanear(*d, doc, c.r, 200, {}, c.extra));
    HojaFaltasLeida hoja;
    EXPECT_EQ(DecodeAbsenceSheet(motor, hoja).Fallo, c.fallo);
    EXPECT_TRUE(hoja.Filas.empty());
  }
  // A blank page has no frame.
  QImage blanca(1654, 2339, QImage::Format_Mono);
  blanca.fill(1);
  MotorLectura motor(ajustesDe(d->Medidas));
  motor.setPage(blanca);
  HojaFaltasLeida hoja;
  const ResultadoFaltas r = DecodeAbsenceSheet(motor, hoja);
  EXPECT_EQ(r.Fallo, FalloFaltas::Cabecera);
  EXPECT_EQ(r.LineaCabecera, -1);
}

// With a least fill of 0 the model test would find the blank paper of columns 30 and 31 dark
// and pass over every page: a cell needs some ink to be dark.
TEST(LecturaFaltas, RellenoMinimoCeroNoPasaPorAltoLasHojas) {
  for (ModeloFaltas modelo : {ModeloFaltas::Mensual, ModeloFaltas::Numerico}) {
    SCOPED_TRACE(int(modelo));
    const auto d = datos(modelo, QuincenaHoja::Segunda, grupo("A", 5, 2), {"MAT", "LEN"});
    ASSERT_TRUE(d);
    const Document doc = PaginasHojasFaltas(d);
    Relleno r;
    r.mes = 3;
    r.asignatura = 1;
    MotorLectura motor(ajustesDe(d->Medidas, 0));
    motor.setPage(rellenarYEscanear(*d, doc, r, 200, {}));
    HojaFaltasLeida hoja;
    ASSERT_EQ(DecodeAbsenceSheet(motor, hoja).Fallo, FalloFaltas::Ninguno);
    EXPECT_EQ(hoja.Modelo, modelo);
    EXPECT_EQ(hoja.Mes, 3);
    EXPECT_EQ(hoja.ColumnaAsignatura, 1);
    EXPECT_EQ(hoja.Filas.size(), 2u);
  }
}

namespace {

// An installation with ESO 1 of groups A (two pupils of four subjects) and B (one pupil of 25).
class DialogoFaltas : public ::testing::Test, public lectortest::InstalacionLumio {
 protected:
  void SetUp() override {
    for (const char* t : {"ALUMASG", "ASIGCUR", "NIVCUR", "ALUMNOT"})
      create(QString::fromLatin1(t));
    row(QStringLiteral("NIVELES"), {{"NIVELES", "ESO"}});
    row(QStringLiteral("NIVCUR"), {{"NIVEL", "ESO"}, {"CURSO", "1"}});
    for (int i = 0; i < 25; ++i)
      row(QStringLiteral("ASIGCUR"),
          {{"NIV_CUR", "ESO1"}, {"CODASIG", QStringLiteral("S%1").arg(i, 2, 10, QChar('0'))}});
    alumno(11, "A", 4);
    alumno(12, "A", 4);
    alumno(21, "B", 25);
  }
  void alumno(int exped, const char* grupo, int asignaturas) {
    const QString tncg = QStringLiteral("D") + QStringLiteral("ESO").leftJustified(5) +
                         QStringLiteral("1").leftJustified(3) + QString(grupo).leftJustified(2);
    const QString ap = QStringLiteral("APELLIDO%1").arg(exped);
    row(QStringLiteral("ALUMNOS"), {{"EXPED", QString::number(exped)},
                                    {"TURNO", "D"},
                                    {"NIVEL", "ESO"},
                                    {"CURSO", "1"},
                                    {"GRUPO", grupo},
                                    {"APELLIDO1", ap},
                                    {"NOMBRE", "ANA"},
                                    {"TNCG", tncg},
                                    {"TNCGAAN", tncg + ap + "ANA"}});
    for (int i = 0; i < asignaturas; ++i)
      row(QStringLiteral("ALUMASG"), {{"EXPED", QString::number(exped)},
                                      {"ASIG", QStringLiteral("S%1").arg(i, 2, 10, QChar('0'))}});
  }
};

}  // namespace

// The fortnightly dialog takes the fortnight chosen and the model of its opener; a selection
// with a group of more than 24 subjects is refused with a message, not printed cut.
TEST_F(DialogoFaltas, ElDialogoQuincenalEligeQuincenaYRechazaDemasiadasAsignaturas) {
  TDM dm(&p.Bases);
  SharedSettings a;
  TFormHojasFalt2 f(dm, p.Bases, a, 2, nullptr);
  EXPECT_EQ(f.RGQuincena->checkedId(), 0);
  f.EditTurno->setText(QStringLiteral("D"));
  f.CBNiveles->setEditText(QStringLiteral("ESO"));
  f.CBCurso->setEditText(QStringLiteral("1"));
  f.CBGrupo->setEditText(QStringLiteral("A"));
  f.RGQuincena->button(1)->setChecked(true);
  const auto d = f.PrepararHojas();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->Modelo, ModeloFaltas::Numerico);
  EXPECT_EQ(d->Quincena, QuincenaHoja::Segunda);
  EXPECT_EQ(d->Alumnos.size(), 2u);
  EXPECT_EQ(d->AsignaturasGrupo[0]->size(), 4u);

  // Every group of the course: group B's 25 subjects do not fit.
  f.CBGrupo->setEditText(QString());
  sink->messages.clear();
  EXPECT_FALSE(f.PrepararHojas());
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].contains(QStringLiteral("El grupo B tiene 25 asignaturas")));

  // A course that does not exist: the data module's message, nothing else.
  f.CBCurso->setEditText(QStringLiteral("9"));
  sink->messages.clear();
  EXPECT_FALSE(f.PrepararHojas());
  ASSERT_EQ(messages().size(), 1);
  EXPECT_EQ(messages()[0], QStringLiteral("El curso no existe."));
}

// A day cell just under the least fill is neither a mark nor a blank: its row keeps it as a
// doubt, so that a pale or half-erased mark never becomes an absence or the lack of one.
TEST(LecturaFaltas, UnaCeldaCasiLlenaQuedaEnDuda) {
  const auto d = datos(ModeloFaltas::Mensual, QuincenaHoja::Primera, grupo("A", 1, 2), {"MAT"});
  ASSERT_TRUE(d);
  const Document doc = PaginasHojasFaltas(d);
  Relleno r;
  r.marcas = {QString(kMarcasFaltas, QLatin1Char(' ')), QString(kMarcasFaltas, QLatin1Char(' '))};
  r.marcas[0][2] = QLatin1Char('1');
  // A pale mark over the left part of day 6 of the second pupil.
  const int dpi = 200;
  QImage img = [&] {
    std::vector<QPoint> celdas{{col::kMes + 2 * ((r.mes + 3) % 12), 1},
                               {col::kAsignatura, 3},
                               {ColumnaDiaMensual(3), kFilasCabeceraFaltas}};
    QRandomGenerator azar(5);
    return hojaprueba::rellenarHoja(doc, 0, dpi, d->Medidas, celdas, azar);
  }();
  {
    const MedidasMarco& m = d->Medidas;
    QPainter p(&img);
    p.scale(dpi / 25.4, dpi / 25.4);
    p.fillRect(QRectF(10 + m.columna(ColumnaDiaMensual(6)) + 0.2,
                      10 + (kFilasCabeceraFaltas + 1) * m.paso() + m.H / 2 + 0.3, m.W * 0.3,
                      m.H / 2 - 0.6),
               Qt::black);
  }
  QRandomGenerator azar(6);
  const QImage pagina = hojaprueba::escanearPagina(img, {}, azar);
  // Its fill as the reader measures it: in the run of days 1 to 10 of that row.
  MotorLectura medir(ajustesDe(d->Medidas));
  medir.setPage(pagina);
  ASSERT_TRUE(medir.LocateSheetFrame());
  for (int fila = 1; fila <= 5; ++fila) ASSERT_TRUE(medir.LockNextMarkRow());
  const int v = medir.MeasureCellFill(ColumnaDiaMensual(1), 10)[5];
  ASSERT_GT(v, 35);
  ASSERT_LT(v, 75);
  struct Caso {
    int relleno;
    QChar marca;
    bool duda;
  };
  for (const Caso& c : {Caso{v, QLatin1Char('1'), false}, Caso{v + 4, QLatin1Char(' '), true},
                        Caso{v + MotorLectura::kMargenDuda + 1, QLatin1Char(' '), false}}) {
    SCOPED_TRACE(c.relleno);
    MotorLectura motor(ajustesDe(d->Medidas, c.relleno));
    motor.setPage(pagina);
    HojaFaltasLeida hoja;
    ASSERT_EQ(DecodeAbsenceSheet(motor, hoja).Fallo, FalloFaltas::Ninguno);
    ASSERT_EQ(hoja.Filas.size(), 2u);
    EXPECT_EQ(hoja.Filas[0].Marcas, r.marcas[0]);
    EXPECT_TRUE(hoja.Filas[0].Dudosas.empty());
    EXPECT_EQ(hoja.Filas[1].Marcas[5], c.marca);
    EXPECT_EQ(hoja.Filas[1].Dudosas, c.duda ? std::vector<int>{5} : std::vector<int>{});
  }
}

namespace {

// A reading as the page reader reports to it: nothing but the owner of its dialogs.
class LecturaSinPaginas : public EstadoLectura {
 public:
  const tav::core::InstallRoot& raiz() const override { return raiz_; }
  QString directorioDatos() const override { return {}; }
  QString evaluacion() const override { return QStringLiteral("1"); }
  bool elegirEvaluacion() override { return false; }
  void guardarEval(const QString&) override {}
  void mostrarPagina(const QImage&, ClaseLectura) override {}
  void leerPagina(const QImage&, ClaseLectura) override {}
  QWidget* ventana() const override { return nullptr; }

 private:
  tav::core::InstallRoot raiz_{QDir::tempPath()};
};

}  // namespace

// A page not read is always told: a header row or a model that cannot be told through the
// reading-error dialog, where the user stops or goes on; no month or no subject by a message.
TEST(LecturaFaltas, LasPaginasQueNoSeLeenSeDicen) {
  struct Caso {
    ResultadoFaltas r;
    const char* texto;  // of the message box, or of the error dialog's line
  };
  const Caso casos[] = {
      {{FalloFaltas::Mes, 0}, "Mes indeterminado"},
      {{FalloFaltas::Asignatura, 0}, "Asignatura indeterminada"},
      {{FalloFaltas::Modelo, 0}, "Error leyendo línea 2 de cabecera.\n"},
      {{FalloFaltas::Cabecera, -3}, "Error leyendo línea 3 de cabecera.\n"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    tav::ui::MessageSink sink;
    LecturaSinPaginas estado;
    const bool dialogo = c.r.Fallo == FalloFaltas::Modelo || c.r.Fallo == FalloFaltas::Cabecera;
    QString linea;
    if (dialogo)
      lectortest::alAbrirse([&](QWidget* w) {
        auto* f = qobject_cast<TFormErrorScanner*>(w);
        ASSERT_NE(f, nullptr);
        linea = f->LabelLineaError->text();
        f->reject();
      });
    InformarFalloFaltas(estado, c.r);
    if (dialogo) {
      EXPECT_EQ(linea, QString::fromUtf8(c.texto));
      EXPECT_EQ(estado.StopReading, 1);
      EXPECT_TRUE(sink.messages.isEmpty());
    } else {
      ASSERT_EQ(sink.messages.size(), 1);
      EXPECT_EQ(sink.messages[0].text, QString::fromUtf8(c.texto));
      EXPECT_EQ(sink.messages[0].caption, QStringLiteral("Atención"));
      EXPECT_EQ(sink.messages[0].icon, tav::ui::Icon::Question);
    }
  }
}
