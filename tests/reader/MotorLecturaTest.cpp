// The recognition engine on test sheets printed by our own frame code and scanned at several
// resolutions, clean and distorted.
#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QRandomGenerator>
#include <algorithm>
#include <array>
#include <cstdio>
#include <map>

#include "BuildFolders.h"
#include "HojaPrueba.h"
#include "UiTestSupport.h"
#include "reader/CabeceraNotas.h"
#include "reader/MotorLectura.h"

using namespace tav::reader;
using namespace hojaprueba;

namespace {

AjustesMotor ajustesPrueba() {
  AjustesMotor a;
  const MedidasMarco m = medidasPrueba();
  a.anchoCelda = m.W;
  a.trazo = m.p2;
  return a;
}

Hoja hojaFija() {
  Hoja h;
  h.cabecera.nivel = QStringLiteral("ESO");
  h.cabecera.curso = QStringLiteral("1º");
  h.cabecera.hoja = 2;
  h.cabecera.total = 3;
  h.cabecera.nota1 = true;
  h.cabecera.observacion = true;
  h.cabecera.columnas = 7;
  h.cabecera.turno = QStringLiteral("D");
  h.cabecera.grupo = QStringLiteral("B");
  // every digit in every place of the record number, and each kind of choice
  const int expedientes[] = {123456, 789012, 345678, 901234, 567890, 0, 999999, 100001};
  for (int j = 0; j < 8; ++j) {
    Fila f;
    f.expediente = expedientes[j];
    f.unica = j % 7 - 1;
    if (j % 3 == 1) f.doble = {j % 6};
    if (j % 3 == 2) f.doble = {1, 4};
    f.promo = j % 9 - 1;
    h.filas.push_back(f);
  }
  return h;
}

QString carpetaCapturas() {
  const QString dir = tavtest::binaryDir() + "/screenshots";
  QDir().mkpath(dir);
  return dir;
}

}  // namespace

TEST(MotorLectura, LeeLaHojaLimpiaEnCadaResolucion) {
  uitest::ensureApplication();
  const Hoja h = hojaFija();
  for (int dpi : {150, 200, 300}) {
    SCOPED_TRACE(dpi);
    MotorLectura motor(ajustesPrueba());
    const QImage pagina = escanear(h, dpi, {});
    const Lectura l = leer(motor, pagina, int(h.filas.size()));
    ASSERT_EQ(l.resultadoCabecera, 0);
    EXPECT_EQ(l.cabecera, h.cabecera);
    for (size_t j = 0; j < h.filas.size(); ++j) {
      SCOPED_TRACE(j);
      EXPECT_EQ(l.filas[j].expediente, h.filas[j].expediente);
      EXPECT_EQ(l.filas[j].unica, h.filas[j].unica);
      EXPECT_EQ(l.filas[j].doble, h.filas[j].dobleValor());
      EXPECT_EQ(l.filas[j].promo, h.filas[j].promo);
    }
    if (dpi == 200) {
      const QImage vista = MotorLectura::DrawProbes(motor.paginaLeida(), motor.sondas());
      vista.save(carpetaCapturas() + QStringLiteral("/lectura-200dpi.png"));
      vista.copy(450, 100, 800, 560).save(carpetaCapturas() + QStringLiteral("/lectura-200dpi-detalle.png"));
    }
  }
}

namespace {

// Counts, over every page of a corpus, the values read wrong (must stay 0) and the values the
// engine refused to read (cells unreadable, rows or headers not found).
struct Recuento {
  int paginas = 0, cabecerasRechazadas = 0, valores = 0, rechazados = 0, erroneos = 0;
  int filasNoHalladas = 0, expedientesIlegibles = 0, marcasDudosas = 0;
  QStringList detalles;

  void anotar(const Hoja& h, const Lectura& l, const std::vector<int>& tachadas,
              const QString& pagina) {
    ++paginas;
    const int porPagina = 1 + int(h.filas.size()) * 4;
    valores += porPagina;
    if (l.resultadoCabecera != 0) {
      ++cabecerasRechazadas;
      rechazados += porPagina;
      return;
    }
    if (!(l.cabecera == h.cabecera)) {
      ++erroneos;
      detalles << pagina + QStringLiteral(": cabecera");
    }
    for (size_t j = 0; j < h.filas.size(); ++j) {
      const Fila& f = h.filas[j];
      const FilaLeida& r = l.filas[j];
      const bool tachada = std::find(tachadas.begin(), tachadas.end(), int(j)) != tachadas.end();
      const auto comparar = [&](int leido, int verdad, int ilegible, const char* que) {
        if (leido == ilegible || leido == kFilaNoEncontrada) {
          ++rechazados;
          if (leido == kFilaNoEncontrada)
            ++filasNoHalladas;
          else if (leido == kExpedienteIlegible)
            ++expedientesIlegibles;
          else
            ++marcasDudosas;
        }
        else if (leido != verdad) {
          ++erroneos;
          detalles << QStringLiteral("%1 fila %2 %3: leído %4, marcado %5")
                          .arg(pagina)
                          .arg(j)
                          .arg(QLatin1String(que))
                          .arg(leido)
                          .arg(verdad);
        }
      };
      comparar(r.expediente, f.expediente, kExpedienteIlegible, "expediente");
      // a crossed-out mark leaves two marked cells: the engine cannot know which one is meant
      comparar(r.unica, tachada ? -99 : f.unica, MotorLectura::kMarcaDudosa, "única");
      comparar(r.doble, f.dobleValor(), MotorLectura::kMarcaDudosa, "doble");
      comparar(r.promo, f.promo, MotorLectura::kMarcaDudosa, "promoción");
    }
  }
};

}  // namespace

// Many pages of random sheets with every kind of distortion: nothing may be read wrong; what
// cannot be read is refused, and how much is printed.
TEST(MotorLectura, CorpusDistorsionadoSinLecturasErroneas) {
  uitest::ensureApplication();
  QRandomGenerator azar(20261215);
  Recuento total;
  std::map<QString, Recuento> porClase;
  const int kPaginas = 200;
  for (int i = 0; i < kPaginas; ++i) {
    const Hoja h = hojaAleatoria(azar, 10);
    const int dpi = std::array{150, 200, 300}[size_t(i % 3)];
    Distorsion d;
    d.semilla = azar.generate();
    d.giro = (azar.generateDouble() * 4 - 2) * (i % 4 == 0 ? 1 : 0.25);
    d.motas = (i % 2) ? 0.003 : 0;
    d.lapizSuave = i % 3 == 1;
    d.marcaTachada = i % 5 == 2;
    d.pliegue = i % 4 == 3;
    std::vector<int> tachadas;
    const QImage pagina = escanear(h, dpi, d, &tachadas);
    MotorLectura motor(ajustesPrueba());
    const Lectura l = leer(motor, pagina, int(h.filas.size()));
    const QString nombre = QStringLiteral("página %1 (%2 dpi, giro %3°)").arg(i).arg(dpi).arg(d.giro, 0, 'f', 2);
    if (dpi == 200 && d.motas > 0 && d.lapizSuave && d.marcaTachada && d.pliegue &&
        !porClase.count(QStringLiteral("200 dpi motas lápiz tachada pliegue")))
    {
      const QImage vista = MotorLectura::DrawProbes(motor.paginaLeida(), motor.sondas());
      vista.save(carpetaCapturas() + QStringLiteral("/lectura-200dpi-distorsionada.png"));
      vista.copy(0, 0, 1300, 1000)
          .save(carpetaCapturas() + QStringLiteral("/lectura-200dpi-distorsionada-detalle.png"));
    }
    const int erroneosAntes = total.erroneos;
    total.anotar(h, l, tachadas, nombre);
    if (total.erroneos != erroneosAntes)
      MotorLectura::DrawProbes(motor.paginaLeida(), motor.sondas())
          .save(tavtest::binaryDir() +
                QStringLiteral("/screenshots/lectura-erronea-%1.png").arg(i));
    const QString clase = QStringLiteral("%1 dpi%2%3%4%5%6")
                              .arg(dpi)
                              .arg(std::abs(d.giro) > 0.5 ? QStringLiteral(" giro>0,5°") : QString())
                              .arg(d.motas > 0 ? QStringLiteral(" motas") : QString())
                              .arg(d.lapizSuave ? QStringLiteral(" lápiz") : QString())
                              .arg(d.marcaTachada ? QStringLiteral(" tachada") : QString())
                              .arg(d.pliegue ? QStringLiteral(" pliegue") : QString());
    porClase[clase].anotar(h, l, tachadas, nombre);
  }
  for (const auto& [clase, r] : porClase)
    std::printf("  %-40s páginas %3d, cabeceras rechazadas %2d, valores %4d, rechazados %4d "
                "(filas no halladas %d, expedientes %d, marcas %d)\n",
                qPrintable(clase), r.paginas, r.cabecerasRechazadas, r.valores, r.rechazados,
                r.filasNoHalladas, r.expedientesIlegibles, r.marcasDudosas);
  std::printf("Corpus: %d páginas, %d valores; erróneos %d; rechazados %d (%.1f %%), de ellos %d "
              "cabeceras\n",
              total.paginas, total.valores, total.erroneos, total.rechazados,
              100.0 * total.rechazados / total.valores, total.cabecerasRechazadas);
  EXPECT_EQ(total.erroneos, 0) << total.detalles.join(QLatin1Char('\n')).toStdString();
}

namespace {

// A sheet of one pupil row with nothing marked, at 200 dpi, in colour: the tests paint on it.
QImage hojaVacia(int dpi = 200) {
  Hoja h = hojaFija();
  h.filas.resize(1);
  h.filas[0].unica = -1;
  h.filas[0].doble.clear();
  h.filas[0].promo = -1;
  return renderizar(h, dpi);
}

void marcarAbajo(QImage& img, int c, int j = 0, int dpi = 200) {
  const QRect r = celdaPx(c, j, dpi);
  QPainter p(&img);
  p.fillRect(QRect(r.left() + 2, r.top() + r.height() / 2 + 2, r.width() - 4, r.height() / 2 - 4),
             Qt::black);
}

// The engine on the first pupil row of `pagina`.
void enPrimeraFila(MotorLectura& motor, const QImage& pagina) {
  motor.setPage(pagina);
  ASSERT_EQ(motor.LocateSheetFrame(), 1);
  for (int i = 0; i < 4; ++i) ASSERT_EQ(motor.LockNextMarkRow(), 1);
}

}  // namespace

// The printed choice rule, and where a checked read refuses it: a single choice is the fullest
// cell, a double one adds the two fullest; two marks for one choice, or three for a double one,
// leave a doubt (kUnaDeLas: the printed rule takes one of the marked cells).
TEST(MotorLectura, EleccionesDeMarcas) {
  uitest::ensureApplication();
  constexpr int kUnaDeLas = -9;
  struct Caso {
    std::vector<int> marcadas;
    bool doble;
    int eleccion, comprobada;
  };
  const Caso casos[] = {
      {{}, false, -1, -1},
      {{3}, false, 3, 3},
      {{1, 3}, false, kUnaDeLas, MotorLectura::kMarcaDudosa},
      {{3}, true, 3, 3},
      {{1, 4}, true, 5, 5},
      {{1, 3, 4}, true, kUnaDeLas, MotorLectura::kMarcaDudosa},
  };
  for (const Caso& c : casos) {
    QImage img = hojaVacia();
    for (int m : c.marcadas) marcarAbajo(img, kColUnica + m);
    MotorLectura motor(ajustesPrueba());
    enPrimeraFila(motor, unBit(img));
    const int eleccion = motor.ReadMarkChoice(kColUnica, 6, c.doble);
    if (c.eleccion == kUnaDeLas) {
      EXPECT_TRUE(eleccion == 1 || eleccion == 3 || eleccion == 4 || eleccion == 5 || eleccion == 7) << eleccion;
    } else {
      EXPECT_EQ(eleccion, c.eleccion);
    }
    EXPECT_EQ(motor.ReadMarkChecked(kColUnica, 6, c.doble), c.comprobada);
    const std::vector<int> relleno = motor.MeasureCellFill(kColUnica, 6);
    for (int i = 0; i < 6; ++i) {
      const bool marcada = std::count(c.marcadas.begin(), c.marcadas.end(), i) > 0;
      EXPECT_EQ(relleno[size_t(i)] >= 50, marcada) << i << ": " << relleno[size_t(i)];
    }
  }
}

// A faint mark: a cell filled a little under the least fill a mark needs leaves a doubt for the
// checked read, while the same cell well under it is empty and at it is the choice.
TEST(MotorLectura, MarcaTenueDejaDuda) {
  uitest::ensureApplication();
  QImage img = hojaVacia();
  {
    const QRect r = celdaPx(kColUnica + 2, 0, 200);
    QPainter p(&img);
    p.fillRect(QRect(r.left() + 2, r.top() + r.height() / 2 + 2, (r.width() - 4) * 2 / 5,
                     r.height() / 2 - 4),
               Qt::black);
  }
  MotorLectura motor(ajustesPrueba());
  enPrimeraFila(motor, unBit(img));
  const int relleno = motor.MeasureCellFill(kColUnica, 6)[2];
  ASSERT_GT(relleno, 20);
  struct Caso {
    int minimo, comprobada;
  };
  const Caso casos[] = {
      {relleno, 2},
      {relleno + 1, MotorLectura::kMarcaDudosa},
      {relleno + MotorLectura::kMargenDuda, MotorLectura::kMarcaDudosa},
      {relleno + MotorLectura::kMargenDuda + 1, -1},
  };
  for (const Caso& c : casos) {
    AjustesMotor a = ajustesPrueba();
    a.rellenoMinimo = c.minimo;
    motor.setAjustes(a);
    EXPECT_EQ(motor.ReadMarkChecked(kColUnica, 6, false), c.comprobada) << "minimo " << c.minimo;
  }
}

// A glyph never drawn reads 0; a blot over a digit is read by the printed patterns as an 8
// (every bar probed dark), which the checked read refuses.
TEST(MotorLectura, GlifoEnBlancoYManchado) {
  uitest::ensureApplication();
  QImage img = hojaVacia();
  {
    QPainter p(&img);
    p.fillRect(celdaPx(2 * 3, 0, 200).adjusted(-1, -1, 1, 1), Qt::black);  // digit 3 of the row
  }
  MotorLectura motor(ajustesPrueba());
  motor.setPage(unBit(img));
  ASSERT_EQ(motor.LocateSheetFrame(), 1);
  ASSERT_EQ(motor.LockNextMarkRow(), 1);
  ASSERT_EQ(motor.LockNextMarkRow(), 1);  // header line 2: glyphs 22 to 24 never drawn
  for (int k : {22, 23, 24}) {
    EXPECT_EQ(motor.ReadDigitCell(k), 0);
    EXPECT_EQ(motor.ReadDigitChecked(k), 0);
  }
  ASSERT_EQ(motor.LockNextMarkRow(), 1);
  ASSERT_EQ(motor.LockNextMarkRow(), 1);
  EXPECT_EQ(motor.ReadDigitChecked(1), 1);  // record 123456
  EXPECT_EQ(motor.ReadDigitCell(3), 8);
  EXPECT_EQ(motor.ReadDigitChecked(3), MotorLectura::kIlegible);
  EXPECT_EQ(motor.ReadDigitChecked(4), 4);
}

// A stray stroke on a printed 0 (a short bar across its middle, a scratch in one of its holes)
// makes it neither a 0 nor an 8: the checked read refuses it, and the 0s beside it still read.
TEST(MotorLectura, CeroConUnTrazoDeMas) {
  uitest::ensureApplication();
  struct Caso {
    const char* nombre;
    double x0, y0, x1, y1;  // the stroke, in fractions of the glyph's box
  };
  const Caso casos[] = {
      {"media barra en el centro", 0.42, 0.47, 0.58, 0.55},
      {"barra corta a la izquierda", 0.15, 0.47, 0.50, 0.55},
      {"raya en el hueco de arriba", 0.40, 0.20, 0.60, 0.30},
      {"raya en el hueco de abajo", 0.40, 0.70, 0.60, 0.80},
  };
  Hoja h = hojaFija();
  h.filas.resize(1);
  h.filas[0].expediente = 100001;
  for (const Caso& c : casos) {
    QImage img = renderizar(h, 200);
    const QRect g = celdaPx(2 * 3, 0, 200);  // the third glyph, a 0
    {
      QPainter p(&img);
      p.fillRect(QRectF(g.left() + c.x0 * g.width(), g.top() + c.y0 * g.height(),
                        (c.x1 - c.x0) * g.width(), (c.y1 - c.y0) * g.height()),
                 Qt::black);
    }
    MotorLectura motor(ajustesPrueba());
    motor.setPage(unBit(img));
    ASSERT_EQ(motor.LocateSheetFrame(), 1) << c.nombre;
    for (int i = 0; i < 4; ++i) ASSERT_EQ(motor.LockNextMarkRow(), 1) << c.nombre;
    EXPECT_EQ(motor.ReadDigitChecked(1), 1) << c.nombre;
    EXPECT_EQ(motor.ReadDigitChecked(2), 0) << c.nombre;
    EXPECT_EQ(motor.ReadDigitChecked(3), MotorLectura::kIlegible) << c.nombre;
    EXPECT_EQ(motor.ReadDigitChecked(4), 0) << c.nombre;
  }
}

// Where the frame is looked for: only pure black is dark, and the header row must begin within
// the first 400 pixel rows.
TEST(MotorLectura, DondeSeBuscaElMarco) {
  uitest::ensureApplication();
  const QImage limpia = unBit(hojaVacia(300));  // the header row starts at pixel row 177
  struct Caso {
    const char* que;
    QImage pagina;
    int hallado;
  };
  QImage gris = limpia.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < gris.height(); ++y) {
    QRgb* f = reinterpret_cast<QRgb*>(gris.scanLine(y));
    for (int x = 0; x < gris.width(); ++x)
      if ((f[x] & 0xFFFFFF) == 0) f[x] = qRgb(32, 32, 32);
  }
  const auto bajada = [&limpia](int filas) {
    QImage img(limpia.size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter(&img).drawImage(0, filas, limpia);
    return img;
  };
  const Caso casos[] = {
      {"limpia", limpia, 1},
      {"gris oscuro", gris, 0},
      {"cabecera en la fila 327", bajada(150), 1},
      {"cabecera en la fila 427", bajada(250), 0},
  };
  for (const Caso& c : casos) {
    MotorLectura motor(ajustesPrueba());
    motor.setPage(c.pagina);
    EXPECT_EQ(motor.LocateSheetFrame(), c.hallado) << c.que;
  }
}

// A page fed askew: a slight slant is followed along the row lines, a larger one is turned back
// first; either way the sheet reads whole.
TEST(MotorLectura, PaginaTorcida) {
  uitest::ensureApplication();
  const Hoja h = hojaFija();
  for (double giro : {0.06, -0.06, 1.5, -2.0}) {
    Distorsion d;
    d.giro = giro;
    MotorLectura motor(ajustesPrueba());
    const Lectura l = leer(motor, escanear(h, 200, d), int(h.filas.size()));
    ASSERT_EQ(l.resultadoCabecera, 0) << giro;
    if (std::abs(giro) < 0.1) {
      EXPECT_EQ(motor.giro(), 0);
    } else {
      EXPECT_NEAR(motor.giro(), giro, 0.1);
    }
    EXPECT_EQ(l.cabecera, h.cabecera);
    for (size_t j = 0; j < h.filas.size(); ++j) {
      EXPECT_EQ(l.filas[j].expediente, h.filas[j].expediente) << giro << " " << j;
      EXPECT_EQ(l.filas[j].unica, h.filas[j].unica) << giro << " " << j;
      EXPECT_EQ(l.filas[j].doble, h.filas[j].dobleValor()) << giro << " " << j;
      EXPECT_EQ(l.filas[j].promo, h.filas[j].promo) << giro << " " << j;
    }
    if (giro == -2.0) {
      MotorLectura::DrawProbes(motor.paginaLeida(), motor.sondas())
          .save(carpetaCapturas() + QStringLiteral("/lectura-200dpi-girada-2grados.png"));
    }
  }
}

// Scanner speckle (dust on the glass, holes in the toner) is cleaned before the frame is
// searched: a speckled page reads whole at every resolution.
TEST(MotorLectura, PaginaConMotas) {
  uitest::ensureApplication();
  const Hoja h = hojaFija();
  for (int dpi : {150, 200, 300}) {
    Distorsion d;
    d.motas = 0.003;
    d.semilla = quint32(dpi);
    MotorLectura motor(ajustesPrueba());
    const Lectura l = leer(motor, escanear(h, dpi, d), int(h.filas.size()));
    ASSERT_EQ(l.resultadoCabecera, 0) << dpi;
    EXPECT_EQ(l.cabecera, h.cabecera);
    for (size_t j = 0; j < h.filas.size(); ++j) {
      EXPECT_EQ(l.filas[j].expediente, h.filas[j].expediente) << dpi << " " << j;
      EXPECT_EQ(l.filas[j].unica, h.filas[j].unica) << dpi << " " << j;
      EXPECT_EQ(l.filas[j].doble, h.filas[j].dobleValor()) << dpi << " " << j;
      EXPECT_EQ(l.filas[j].promo, h.filas[j].promo) << dpi << " " << j;
    }
  }
}

// The whole group and the class check at the start of header line 3: read back when printed; an
// older sheet, with zeros there, reads with no check and the group's first character; a check
// that is not the class's, or a second group character without a check, refuses the line.
TEST(MotorLectura, LaCabeceraLlevaLaClaseEntera) {
  const QString d = QStringLiteral("D"), eso = QStringLiteral("ESO"), uno = QStringLiteral("1º");
  const int a1 = ControlClase(d, eso, uno, QStringLiteral("A1"));
  EXPECT_NE(a1, ControlClase(d, eso, uno, QStringLiteral("A2")));
  EXPECT_NE(a1, ControlClase(QStringLiteral("N"), eso, uno, QStringLiteral("A1")));
  struct Caso {
    const char* grupo;
    int clase;
    bool leida;
  };
  for (const Caso& c :
       {Caso{"A1", a1, true}, Caso{"A", ControlClase(d, eso, uno, "A"), true}, Caso{"A", 0, true},
        Caso{"A1", a1 % 999 + 1, false}, Caso{"A2", a1, false}, Caso{"A1", 0, false}}) {
    SCOPED_TRACE(testing::Message() << c.grupo << " " << c.clase);
    Hoja h = hojaFija();
    h.cabecera.curso = uno;
    h.cabecera.grupo = QString::fromUtf8(c.grupo);
    h.cabecera.clase = c.clase;
    MotorLectura motor(ajustesPrueba());
    motor.setPage(unBit(renderizar(h, 200)));
    CabeceraNotas leida;
    ASSERT_EQ(LeerCabeceraNotas(motor, leida), 0);
    EXPECT_EQ(leida.grupo, h.cabecera.grupo.left(1));
    ASSERT_TRUE(motor.LockNextMarkRow());
    ASSERT_EQ(LeerClaseCabecera(motor, leida), c.leida);
    if (c.leida) {
      EXPECT_EQ(leida, h.cabecera);
    }
  }
}
