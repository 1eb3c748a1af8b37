#include <QDir>

#include "DatasetFixture.h"

namespace tav::data::test {
namespace {

TEST_F(DatasetTest, StateMachineAndEventOrder) {
  auto ds = open("ALUMNOS", "EXPED");
  QStringList log;
  for (auto [event, name] :
       std::initializer_list<std::pair<TableDataset::Event TableDataset::*, const char*>>{
           {&TableDataset::beforeInsert, "beforeInsert"},
           {&TableDataset::onNewRecord, "onNewRecord"},
           {&TableDataset::afterInsert, "afterInsert"},
           {&TableDataset::beforeEdit, "beforeEdit"},
           {&TableDataset::afterEdit, "afterEdit"},
           {&TableDataset::beforePost, "beforePost"},
           {&TableDataset::afterPost, "afterPost"},
           {&TableDataset::beforeCancel, "beforeCancel"},
           {&TableDataset::afterCancel, "afterCancel"},
           {&TableDataset::beforeDelete, "beforeDelete"},
           {&TableDataset::afterDelete, "afterDelete"},
           {&TableDataset::afterScroll, "afterScroll"}}) {
    const QString n = QString::fromLatin1(name);
    (*ds).*event = [&log, n](TableDataset&) { log << n; };
  }
  EXPECT_TRUE(ds->isEmpty());
  EXPECT_EQ(ds->state(), DatasetState::Browse);
  QList<DatasetState> states;
  QList<bool> editing;
  QObject::connect(ds.get(), &TableDataset::stateChanged, [&] {
    states << ds->state();
    editing << ds->isEditing();
  });

  ds->onNewRecord = [&log](TableDataset& d) {
    log << "onNewRecord";
    d.field("NIVEL")->setValue("ESO");  // defaults set here do not count as a change
  };
  ds->append();
  EXPECT_EQ(log, (QStringList{"beforeInsert", "onNewRecord", "afterInsert", "afterScroll"}));
  EXPECT_EQ(ds->state(), DatasetState::Insert);
  EXPECT_FALSE(ds->isModified());
  ds->field("EXPED")->setValue("1");
  EXPECT_TRUE(ds->isModified());
  log.clear();
  ds->post();
  EXPECT_EQ(log, (QStringList{"beforePost", "afterPost"}));
  EXPECT_EQ(ds->state(), DatasetState::Browse);
  EXPECT_FALSE(ds->isModified());
  EXPECT_EQ(ds->field("NIVEL")->asString(), "ESO");
  EXPECT_EQ(ds->recordCount(), 1);

  log.clear();
  ds->edit();
  EXPECT_EQ(ds->state(), DatasetState::Edit);
  ds->field("NOMBRE")->setValue("ANA");
  ds->cancel();
  EXPECT_EQ(log, (QStringList{"beforeEdit", "afterEdit", "beforeCancel", "afterCancel"}));
  EXPECT_EQ(states, (QList<DatasetState>{DatasetState::Insert, DatasetState::Browse,
                                         DatasetState::Edit, DatasetState::Browse}));
  EXPECT_EQ(editing, (QList<bool>{true, false, true, false}));
  EXPECT_TRUE(ds->field("NOMBRE")->isNull());  // the row as stored

  // A cancelled insert leaves the table as it was, on the row that was current.
  ds->append();
  ds->field("EXPED")->setValue("9");
  ds->cancel();
  EXPECT_EQ(ds->recordCount(), 1);
  EXPECT_EQ(ds->field("EXPED")->asString(), "1");

  log.clear();
  ds->remove();
  EXPECT_EQ(log, (QStringList{"beforeDelete", "afterDelete", "afterScroll"}));
  EXPECT_TRUE(ds->isEmpty());
  EXPECT_EQ(ds->recordCount(), 0);
  EXPECT_THROW(ds->remove(), ValidationError);
}

TEST_F(DatasetTest, BeforeHandlersAbortAndKeepTheRow) {
  auto ds = open("ALUMNOS", "EXPED");
  addPupils(*ds);
  ds->beforePost = [](TableDataset& d) {
    if (d.field("NOMBRE")->asString().isEmpty()) throw ValidationError("DATOS INCOMPLETOS.");
  };
  ds->append();
  ds->field("EXPED")->setValue("50");
  try {
    ds->post();
    FAIL();
  } catch (const ValidationError& e) {
    EXPECT_EQ(e.message(), "DATOS INCOMPLETOS.");
  }
  EXPECT_EQ(ds->state(), DatasetState::Insert);
  EXPECT_EQ(ds->field("EXPED")->asString(), "50");
  ds->field("NOMBRE")->setValue("NUEVO");
  ds->post();
  EXPECT_EQ(ds->recordCount(), 5);

  ds->beforeDelete = [](TableDataset&) { throw ValidationError("No se puede borrar"); };
  ASSERT_TRUE(ds->findKey("1"));
  EXPECT_THROW(ds->remove(), ValidationError);
  EXPECT_EQ(ds->recordCount(), 5);
  EXPECT_TRUE(ds->findKey("1"));
}

TEST_F(DatasetTest, FieldRulesRefuseAndKeepTheOldValue) {
  auto ds = open("ALUMNOS", "EXPED");
  addPupils(*ds);
  ASSERT_TRUE(ds->findKey("1"));
  Field* nota = ds->field("NOTA");
  nota->setDisplayLabel("Valor");
  nota->setMinMax(0, 10);
  Field* nombre = ds->field("NOMBRE");
  nombre->onValidate = [](Field& f) {
    if (f.asString().startsWith("X")) throw ValidationError("¡Código no válido!");
  };

  int changes = 0, signalled = 0;
  nota->onChange = [&](Field&) { ++changes; };
  QObject::connect(ds.get(), &TableDataset::fieldChanged,
                   [&](int f) { signalled += f == nota->index(); });
  EXPECT_THROW(nota->setValue(1), ValidationError);  // browse state: no writes
  ds->edit();
  struct Refusal {
    Field* field;
    QVariant value;
    QString message;
  };
  const Refusal refusals[] = {
      {nota, 11, "11 no es un valor permitido para el campo 'Valor'. El rango válido es de 0 a 10"},
      {nota, -0.5,
       "-0,5 no es un valor permitido para el campo 'Valor'. El rango válido es de 0 a 10"},
      {nota, "abc", "'abc' no es un valor numérico válido"},
      {nombre, "XAVI", "¡Código no válido!"},
      {ds->field("FECHA"), "31/02/2026", "'31/02/2026' no es una fecha válida"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.message.toStdString());
    const QVariant before = r.field->value();
    try {
      r.field->setValue(r.value);
      ADD_FAILURE() << "accepted";
    } catch (const ValidationError& e) {
      EXPECT_EQ(e.message(), r.message);
    }
    EXPECT_EQ(r.field->value(), before);
  }
  EXPECT_EQ(changes, 0);
  nota->setValue("9,5");
  EXPECT_DOUBLE_EQ(nota->asFloat(), 9.5);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(signalled, 1);
  ds->field("FECHA")->setValue("01/09/2026");
  EXPECT_EQ(ds->field("FECHA")->asDate(), QDate(2026, 9, 1));
  ds->field("REPITE")->setValue("S");
  EXPECT_TRUE(ds->field("REPITE")->asBoolean());

  nombre->setReadOnly(true);
  try {
    nombre->setValue("OTRO");
    ADD_FAILURE();
  } catch (const ValidationError& e) {
    EXPECT_EQ(e.message(), "El campo 'NOMBRE' no se puede modificar");
  }
  ds->post();
  EXPECT_DOUBLE_EQ(ds->field("NOTA")->asFloat(), 9.5);
  EXPECT_EQ(ds->field("NOTA")->asString(), "9,5");
  EXPECT_EQ(ds->field("FECHA")->asString(), "01/09/2026");
}

TEST_F(DatasetTest, RequiredAndMaskCheckedOnPost) {
  auto ds = open("PAISES", "PAIS");
  ds->field("PAIS")->setDisplayLabel("País");
  ds->field("PAIS")->setRequired(true);
  ds->field("PAIS")->setEditMask("*&");
  ds->field("CODIGO")->setEditMask("###");
  ds->field("NACIONALID")->setEditMask("*!");

  ds->append();
  ds->field("CODIGO")->setValue("724");
  try {
    ds->post();
    FAIL();
  } catch (const ValidationError& e) {
    EXPECT_EQ(e.message(), "El campo 'País' debe contener un valor");
  }
  ds->field("PAIS")->setValue("   ");  // blanks are no value either
  EXPECT_THROW(ds->post(), ValidationError);
  EXPECT_EQ(ds->state(), DatasetState::Insert);

  ds->field("PAIS")->setValue("españa2");
  try {
    ds->post();
    FAIL();
  } catch (const ValidationError& e) {
    EXPECT_EQ(e.message(), "'españa2' no es un valor válido para el campo 'País'");
  }
  ds->field("PAIS")->setValue("españa");
  ds->field("CODIGO")->setValue("72");
  EXPECT_THROW(ds->post(), ValidationError);
  ds->field("CODIGO")->setValue("724");
  ds->field("NACIONALID")->setValue("española");
  ds->post();
  // Stored as the mask makes it.
  EXPECT_EQ(ds->field("PAIS")->asString(), "ESPAÑA");
  EXPECT_EQ(ds->field("NACIONALID")->asString(), "ESPAÑOLA");
}

TEST_F(DatasetTest, KeyViolationKeepsTheInsertWithTheUsersValues) {
  auto ds = open("ALUMNOS", "EXPED");
  addPupils(*ds);
  ds->append();
  ds->field("EXPED")->setValue("12");
  ds->field("NOMBRE")->setValue("DUPLICADO");
  try {
    ds->post();
    FAIL();
  } catch (const dbf::DbfError& e) {
    EXPECT_EQ(e.kind(), dbf::ErrorKind::KeyViolation);
    EXPECT_FALSE(e.message().isEmpty());
  }
  EXPECT_EQ(ds->state(), DatasetState::Insert);
  EXPECT_EQ(ds->field("NOMBRE")->asString(), "DUPLICADO");
  ds->field("EXPED")->setValue("13");
  ds->post();
  EXPECT_EQ(ds->recordCount(), 5);
  EXPECT_EQ(ds->field("NOMBRE")->asString(), "DUPLICADO");

  // The same on an edit: the row stays in edit with the new values, and cancel brings back the
  // stored ones.
  ASSERT_TRUE(ds->findKey("13"));
  ds->edit();
  ds->field("EXPED")->setValue("3");
  EXPECT_THROW(ds->post(), dbf::DbfError);
  EXPECT_EQ(ds->state(), DatasetState::Edit);
  EXPECT_EQ(ds->field("EXPED")->asString(), "3");
  ds->cancel();
  EXPECT_EQ(ds->field("EXPED")->asString(), "13");
}

TEST_F(DatasetTest, ReadOnlyTableRefusesEveryChange) {
  {
    auto w = open("ALUMNOS");
    addPupils(*w);
  }
  auto ds = open("ALUMNOS", "EXPED", true);
  EXPECT_EQ(ds->recordCount(), 4);
  const QString msg = "Sólo tiene permiso de consulta: estos datos no se pueden modificar";
  for (auto op : {&TableDataset::edit, &TableDataset::append, &TableDataset::remove}) {
    try {
      ((*ds).*op)();
      ADD_FAILURE();
    } catch (const ValidationError& e) {
      EXPECT_EQ(e.message(), msg);
    }
  }
  EXPECT_EQ(ds->state(), DatasetState::Browse);
  // What a form does for a read-only user: close, mark read-only, open again.
  auto rw = open("ALUMNOS", "EXPED");
  rw->field("NOMBRE")->setDisplayLabel("Nombre");
  rw->close();
  rw->setReadOnly(true);
  rw->open();
  EXPECT_THROW(rw->edit(), ValidationError);
  EXPECT_EQ(rw->field("NOMBRE")->displayLabel(), "Nombre");  // attributes survive the reopen
}

TEST_F(DatasetTest, NavigationOrderBookmarksAndSearches) {
  auto ds = open("ALUMNOS", "EXPED");
  addPupils(*ds);
  EXPECT_EQ(column(*ds, "EXPED"), (QStringList{"1", "12", "2", "3"}));
  EXPECT_TRUE(ds->eof());
  ds->first();
  EXPECT_TRUE(ds->bof());
  EXPECT_FALSE(ds->prior());
  EXPECT_TRUE(ds->bof());
  EXPECT_EQ(ds->moveBy(2), 2);
  EXPECT_EQ(ds->field("EXPED")->asString(), "2");
  EXPECT_EQ(ds->moveBy(5), 1);
  EXPECT_TRUE(ds->eof());
  EXPECT_EQ(ds->field("EXPED")->asString(), "3");  // eof stays on the last row
  EXPECT_TRUE(ds->last());
  EXPECT_TRUE(ds->eof());
  EXPECT_FALSE(ds->bof());

  ds->setTagName("NOMBRE");
  EXPECT_EQ(ds->field("EXPED")->asString(), "3");  // switching tags keeps the row
  EXPECT_EQ(column(*ds, "EXPED"), (QStringList{"1", "2", "3", "12"}));
  ds->setTagName("");
  EXPECT_EQ(column(*ds, "EXPED"), (QStringList{"3", "1", "12", "2"}));  // record order

  ds->setTagName("EXPED");
  ASSERT_TRUE(ds->findKey("12"));
  const auto mark = ds->bookmark();
  EXPECT_FALSE(ds->findKey("4"));
  EXPECT_EQ(ds->field("EXPED")->asString(), "12");  // unmoved
  EXPECT_TRUE(ds->findKey("1"));
  EXPECT_EQ(ds->field("NOMBRE")->asString(), "ALONSO ANA");  // "1", not "12" that starts with it
  EXPECT_TRUE(ds->gotoBookmark(mark));
  EXPECT_EQ(ds->field("EXPED")->asString(), "12");

  ds->setTagName("NOMBRE");
  EXPECT_FALSE(ds->findKey("PEREZ"));  // a whole key, not the start of "PEREZ EVA"
  EXPECT_TRUE(ds->findKey("PEREZ EVA"));
  ds->setTagName("EXPED");
  ds->findNearest("11");
  EXPECT_EQ(ds->field("EXPED")->asString(), "12");

  ds->setTagName("NIVCUR");
  EXPECT_TRUE(ds->findKey(QVariantList{"ESO", "2"}));
  EXPECT_EQ(ds->field("NIVEL")->asString(), "ESO");
  EXPECT_EQ(ds->field("CURSO")->asString(), "2");
  EXPECT_FALSE(ds->findKey(QVariantList{"ES", "2"}));

  EXPECT_TRUE(ds->locate("NOMBRE", "perez eva", {true, false}));
  EXPECT_EQ(ds->field("EXPED")->asString(), "12");
  EXPECT_FALSE(ds->locate("NOMBRE", "perez", {true, false}));
  EXPECT_TRUE(ds->locate("NOMBRE", "diaz", {true, true}));
  EXPECT_EQ(ds->field("EXPED")->asString(), "2");
  EXPECT_FALSE(ds->locate("NOMBRE", "diaz", {false, true}));  // case counts without the option
  EXPECT_TRUE(ds->locate(QStringList{"NIVEL", "NOTA"}, QVariantList{"ESO", 5.5}));
  EXPECT_EQ(ds->field("EXPED")->asString(), "3");
}

TEST_F(DatasetTest, RangesOnTheActiveTag) {
  auto ds = open("ALUMNOS", "NIVCUR");
  addPupils(*ds);
  ds->setRange("ESO", "ESO");
  EXPECT_EQ(ds->recordCount(), 3);
  ds->setRange(QVariantList{"ESO", "2"}, QVariantList{"ESO", "2"});
  EXPECT_EQ(column(*ds, "EXPED"), (QStringList{"1", "2"}));
  ds->cancelRange();
  EXPECT_EQ(ds->recordCount(), 4);
  ds->setTagName("EXPED");
  ds->setRange("1", "2");  // a text bound matches by prefix: 1, 12 and 2
  EXPECT_EQ(column(*ds, "EXPED"), (QStringList{"1", "12", "2"}));
  ds->setTagName("NOMBRE");  // a tag change drops the range
  EXPECT_EQ(ds->recordCount(), 4);
}

TEST_F(DatasetTest, FiltersTypedParsedAndCallbacks) {
  auto ds = open("ALUMNOS", "EXPED");
  addPupils(*ds);
  ds->setFilterText("NIVEL='ESO' and CURSO<='1' or NOTA >= '8'");
  EXPECT_EQ(column(*ds, "EXPED"), (QStringList{"1", "3"}));
  EXPECT_EQ(ds->recordCount(), 2);

  ds->setFilter(Condition::equal("NIVEL", "ESO") && !Condition::equal("PAIS", "724"));
  EXPECT_EQ(column(*ds, "EXPED"), (QStringList{"1", "2"}));
  EXPECT_TRUE(ds->last());
  EXPECT_EQ(ds->field("EXPED")->asString(), "2");
  EXPECT_TRUE(ds->prior());
  EXPECT_EQ(ds->field("EXPED")->asString(), "1");
  EXPECT_FALSE(ds->findKey("3"));  // present, but filtered out
  EXPECT_THROW(ds->setFilter(Condition::equal("NOPE", 1)), ValidationError);

  ds->clearFilter();
  ds->setFilterCallback([](TableDataset& d) { return d.field("NOTA")->asFloat() < 6; });
  EXPECT_EQ(column(*ds, "EXPED"), (QStringList{"12", "3"}));
  // A row edited out of the filter leaves the view when posted.
  ASSERT_TRUE(ds->findKey("3"));
  ds->edit();
  ds->field("NOTA")->setValue(9);
  ds->post();
  EXPECT_EQ(ds->recordCount(), 1);
  EXPECT_EQ(ds->field("EXPED")->asString(), "12");
  ds->clearFilter();
  EXPECT_EQ(ds->recordCount(), 4);
}

TEST_F(DatasetTest, MovingPostsTheRowBeingEdited) {
  auto ds = open("ALUMNOS", "EXPED");
  addPupils(*ds);
  ds->first();
  ds->edit();
  ds->field("NOMBRE")->setValue("CAMBIADO");
  EXPECT_TRUE(ds->next());
  EXPECT_EQ(ds->state(), DatasetState::Browse);
  ds->first();
  EXPECT_EQ(ds->field("NOMBRE")->asString(), "CAMBIADO");

  // A failing post stops the move.
  ds->field("NOMBRE")->setRequired(true);
  ds->edit();
  ds->field("NOMBRE")->clear();
  EXPECT_THROW(ds->next(), ValidationError);
  EXPECT_EQ(ds->state(), DatasetState::Edit);
  EXPECT_EQ(ds->field("EXPED")->asString(), "1");
  ds->cancel();
}

TEST_F(DatasetTest, MasterDetailFollowsFillsAndPosts) {
  auto master = open("ALUMNOS", "EXPED");
  addPupils(*master);
  auto detail = open("FALTAS", "EXPED");
  detail->setMaster(master.get(), {"EXPED"}, {"EXPED"});
  ASSERT_TRUE(master->findKey("1"));
  EXPECT_TRUE(detail->isEmpty());
  // Link fields are filled on a new row.
  for (int h : {2, 3}) {
    detail->append();
    EXPECT_EQ(detail->field("EXPED")->asString(), "1");
    detail->field("HORAS")->setValue(h);
    detail->post();
  }
  master->findKey("12");
  detail->append();
  detail->field("HORAS")->setValue(5);
  // The master moving posts the detail row first.
  master->findKey("1");
  EXPECT_EQ(detail->state(), DatasetState::Browse);
  EXPECT_EQ(detail->recordCount(), 2);  // "1" only, not "12" that starts with it
  EXPECT_EQ(column(*detail, "HORAS"), (QStringList{"2", "3"}));
  master->findKey("12");
  EXPECT_EQ(column(*detail, "HORAS"), (QStringList{"5"}));

  // Without a tag on the link field the link works as a filter.
  detail->setTagName("");
  master->findKey("1");
  EXPECT_EQ(detail->recordCount(), 2);

  // Bulk work: no refresh while controls are disabled, one when they come back.
  int scrolled = 0;
  QObject::connect(master.get(), &TableDataset::scrolled, [&] { ++scrolled; });
  master->disableControls();
  master->findKey("12");
  master->findKey("3");
  EXPECT_EQ(detail->recordCount(), 2);  // still the rows of "1"
  EXPECT_EQ(scrolled, 0);
  master->enableControls();
  EXPECT_EQ(scrolled, 1);
  EXPECT_TRUE(detail->isEmpty());
  // Connected after many moves nobody heard: every move from now on is heard.
  master->findKey("1");
  master->next();
  EXPECT_EQ(scrolled, 3);

  detail->clearMaster();
  EXPECT_EQ(detail->recordCount(), 3);
}

// A detail linked on a number, over a master with no row (a pupil with no visits yet): the
// blank link finds nothing instead of refusing the search as not numeric.
TEST_F(DatasetTest, ANumericLinkFromAnEmptyMasterShowsNothing) {
  createScratchTable(db_, kTavDatos, "VISITAS", {FieldDef::N("NUM", 5), FieldDef::C("MOTIVO", 10)},
                     {tag("NUM", "NUM")});
  auto master = open("ALUMNOS", "EXPED");
  auto detail = open("VISITAS", "NUM");
  add(*detail, {{"NUM", 3}, {"MOTIVO", "TRES"}});
  add(*detail, {{"NUM", 4}, {"MOTIVO", "CUATRO"}});
  ASSERT_NO_THROW(detail->setMaster(master.get(), {"NOTA"}, {"NUM"}));
  EXPECT_TRUE(detail->isEmpty());
  add(*master, {{"EXPED", "1"}, {"NOTA", 3}});
  EXPECT_EQ(column(*detail, "MOTIVO"), (QStringList{"TRES"}));
}

// A field is found by its name in any case and with blanks around it, the table's fields and
// the added ones alike; opened on another table, the dataset finds that table's fields only.
TEST_F(DatasetTest, FieldsAreFoundByNameInAnyCase) {
  TableDataset ds(&db_);
  ds.setDatabaseName(kTavDatos);
  ds.setTableName("ALUMNOS");
  Field* mencion = ds.ensureCalculatedField(QString::fromUtf8("Mención"), dbf::FieldType::Character, 10);
  ds.open();
  Field* nombre = ds.field("NOMBRE");
  const struct {
    const char* name;
    Field* found;
  } cases[] = {
      {"NOMBRE", nombre},   {"nombre", nombre}, {" Nombre  ", nombre},
      {"NOMBR", nullptr},   {"NOMBRES", nullptr}, {"mención", mencion},
      {"MENCIÓN", mencion}, {"", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ds.findField(QString::fromUtf8(c.name)), c.found);
  }
  ds.close();
  ds.setTableName("PAISES");
  ds.open();
  EXPECT_EQ(ds.findField("nombre"), nullptr);
  EXPECT_EQ(ds.findField("pais"), ds.field(0));
  EXPECT_EQ(ds.findField(QString::fromUtf8("MENCIÓN")), mencion);
}

// A calculated field added to an open dataset holds a value on its row only: a move clears it.
TEST_F(DatasetTest, ACalculatedFieldAddedWhenOpenIsClearedByAMove) {
  auto ds = open("ALUMNOS", "EXPED");
  addPupils(*ds);
  Field* marca = ds->ensureCalculatedField("MARCA", dbf::FieldType::Character, 2);
  ASSERT_TRUE(ds->first());
  marca->setValue("SI");
  EXPECT_EQ(marca->asString(), "SI");
  ASSERT_TRUE(ds->next());
  EXPECT_TRUE(marca->isNull());
}

TEST_F(DatasetTest, CalculatedAndLookupFields) {
  auto paises = open("PAISES", "CODIGO");
  add(*paises, {{"PAIS", "ESPAÑA"}, {"CODIGO", "724"}});
  add(*paises, {{"PAIS", "FRANCIA"}, {"CODIGO", "250"}});
  add(*paises, {{"PAIS", "ALEMANIA"}, {"CODIGO", "72"}});

  TableDataset ds(&db_);
  ds.setDatabaseName(kTavDatos);
  ds.setTableName("ALUMNOS");
  ds.setTagName("EXPED");
  // Added before opening, as the report code does.
  Field* aprobado = ds.ensureCalculatedField("APROBADO", dbf::FieldType::Character, 2);
  ASSERT_NE(aprobado, nullptr);
  EXPECT_EQ(ds.ensureCalculatedField("APROBADO", dbf::FieldType::Numeric, 9), aprobado);
  EXPECT_EQ(ds.ensureCalculatedField("", dbf::FieldType::Numeric, 9), nullptr);
  Field* pais = ds.addLookupField("NOMPAIS", "PAIS", paises.get(), "CODIGO", "PAIS", 40);
  // Given a value on some rows only: on the others it is null, never the last row's.
  Field* mencion = ds.ensureCalculatedField("MENCION", dbf::FieldType::Character, 10);
  ds.onCalcFields = [](TableDataset& d) {
    const bool aprueba = d.field("NOTA")->asFloat() >= 5;
    d.field("APROBADO")->setValue(aprueba ? "SI" : "NO");
    if (aprueba) d.field("MENCION")->setValue("APROBADO");
  };
  ds.open();
  addPupils(ds);
  // A table field of the same name is that field, unchanged.
  Field* nota = ds.field("NOTA");
  EXPECT_EQ(ds.ensureCalculatedField("NOTA", dbf::FieldType::Character, 1), nota);
  EXPECT_EQ(nota->kind(), Field::Kind::Data);
  EXPECT_EQ(aprobado->index(), 8);
  EXPECT_EQ(ds.field(8), aprobado);

  ASSERT_TRUE(ds.findKey("12"));
  EXPECT_EQ(aprobado->asString(), "NO");
  EXPECT_TRUE(mencion->isNull());
  EXPECT_EQ(pais->asString(), "ESPAÑA");  // "724", not "72"
  ASSERT_TRUE(ds.findKey("1"));
  EXPECT_EQ(aprobado->asString(), "SI");
  EXPECT_EQ(mencion->asString(), "APROBADO");
  EXPECT_EQ(pais->asString(), "FRANCIA");
  ASSERT_TRUE(ds.findKey("12"));
  EXPECT_TRUE(mencion->isNull());
  ASSERT_TRUE(ds.findKey("1"));
  ASSERT_TRUE(ds.findKey("2"));
  EXPECT_TRUE(pais->isNull());  // no country 999
  EXPECT_THROW(pais->setValue("X"), ValidationError);
  // Recalculated while editing.
  ds.edit();
  ds.field("NOTA")->setValue(3);
  EXPECT_EQ(aprobado->asString(), "NO");
  ds.field("PAIS")->setValue("72");
  EXPECT_EQ(pais->asString(), "ALEMANIA");
  ds.cancel();
  // By position, without moving: rows in EXPED order 1, 12, 2, 3.
  EXPECT_EQ(ds.valueAt(0, aprobado->index()).toString(), "SI");
  EXPECT_EQ(ds.valueAt(1, pais->index()).toString(), "ESPAÑA");
  EXPECT_EQ(ds.field("EXPED")->asString(), "2");
  EXPECT_EQ(ds.valueAt(1, ds.field("PAIS")->index()).toString(), "724");
}

TEST_F(DatasetTest, RowsByPositionFollowChanges) {
  auto ds = open("ALUMNOS", "NOMBRE");
  addPupils(*ds);
  int changed = 0;
  QObject::connect(ds.get(), &TableDataset::dataChanged, [&] { ++changed; });
  EXPECT_EQ(ds->rowCount(), 4);
  EXPECT_EQ(ds->valueAt(0, ds->field("EXPED")->index()).toString(), "1");
  EXPECT_EQ(ds->valueAt(3, ds->field("EXPED")->index()).toString(), "12");
  EXPECT_FALSE(ds->valueAt(4, 0).isValid());
  ASSERT_TRUE(ds->moveToRow(2));
  EXPECT_EQ(ds->field("EXPED")->asString(), "3");
  EXPECT_EQ(ds->currentRow(), 2);
  // Renaming a pupil reorders the rows.
  ds->edit();
  ds->field("NOMBRE")->setValue("ZAPATA LUIS");
  EXPECT_EQ(ds->valueAt(2, ds->field("NOMBRE")->index()).toString(),
            "ZAPATA LUIS");  // the edit shows
  ds->post();
  EXPECT_GE(changed, 1);
  EXPECT_EQ(ds->currentRow(), 3);
  EXPECT_EQ(ds->valueAt(2, ds->field("EXPED")->index()).toString(), "12");
  EXPECT_EQ(ds->rowOf(ds->recnoAt(1)), 1);
}

// A long table: the row list is read only as far as it is asked for, its count estimated from
// the header until the end is reached, and a row another workstation deletes under the walk
// neither stops it nor shows.
TEST_F(DatasetTest, RowsByPositionAreReadAsFarAsAsked) {
  {
    auto t = dbf::Table::open(db_.tablePath(kTavDatos, "ALUMNOS"), {dbf::OpenMode::Exclusive});
    for (int i = 0; i < 1000; ++i) {
      dbf::Record r = t->blank();
      r.setValue("EXPED", QString::number(100000 + i));
      r.setValue("NOMBRE", QStringLiteral("ALUMNO %1").arg(999 - i, 4, 10, QChar('0')));
      t->append(r);
    }
    for (std::uint32_t rn : {1000u, 998u, 10u}) t->setDeleted(rn, true);  // NOMBRE 0000, 0002, 0990
  }
  auto ds = open("ALUMNOS", "NOMBRE");
  const int nombre = ds->field("NOMBRE")->index();
  EXPECT_EQ(ds->estimatedRowCount(), 1000);  // the header's count, deleted rows included
  EXPECT_FALSE(ds->rowCountIsExact());
  EXPECT_EQ(ds->valueAt(0, nombre).toString().trimmed(), "ALUMNO 0001");
  EXPECT_EQ(ds->currentRow(), 0);
  EXPECT_FALSE(ds->rowCountIsExact());

  // Another workstation deletes the last row read so far (the first screen read 129 rows).
  const std::uint32_t gone = ds->recnoAt(128);
  EXPECT_EQ(ds->valueAt(128, nombre).toString().trimmed(), "ALUMNO 0130");
  auto other = open("ALUMNOS");
  ASSERT_TRUE(other->gotoBookmark(gone));
  other->remove();
  EXPECT_EQ(ds->valueAt(600, nombre).toString().trimmed(), "ALUMNO 0603");
  EXPECT_EQ(ds->rowOf(gone), -1);
  EXPECT_EQ(ds->valueAt(993, nombre).toString().trimmed(), "ALUMNO 0997");
  EXPECT_FALSE(ds->valueAt(996, nombre).isValid());
  EXPECT_TRUE(ds->rowCountIsExact());
  EXPECT_EQ(ds->estimatedRowCount(), 996);
  EXPECT_EQ(ds->rowCount(), 996);

  // With a filter or a range the count is exact from the start.
  ds->setFilterText("NOMBRE >= 'ALUMNO 0900'");
  EXPECT_EQ(ds->estimatedRowCount(), 99);
  ds->clearFilter();
  ds->setRange("ALUMNO 0100", "ALUMNO 0299");
  EXPECT_EQ(ds->estimatedRowCount(), 199);
}

// The end of a long order is read from the end: the last screen, and the last row after last(),
// are found without reading the rows before them; once both ends meet the list is whole and in
// order, the deleted rows left out.
TEST_F(DatasetTest, TheEndOfALongOrderIsReadFromTheEnd) {
  constexpr int kRows = 6000;
  {
    auto t = dbf::Table::open(db_.tablePath(kTavDatos, "ALUMNOS"), {dbf::OpenMode::Exclusive});
    for (int i = 0; i < kRows; ++i) {
      dbf::Record r = t->blank();
      r.setValue("EXPED", QString::number(100000 + i));
      r.setValue("NOMBRE", QStringLiteral("ALUMNO %1").arg(kRows - 1 - i, 4, 10, QChar('0')));
      t->append(r);
    }
    for (std::uint32_t rn : {3000u, 2999u}) t->setDeleted(rn, true);  // in the middle
  }
  auto ds = open("ALUMNOS", "NOMBRE");
  const int nombre = ds->field("NOMBRE")->index();
  ASSERT_EQ(ds->estimatedRowCount(), kRows);
  EXPECT_EQ(ds->valueAt(kRows - 1, nombre).toString().trimmed(), "ALUMNO 5999");
  EXPECT_EQ(ds->valueAt(kRows - 40, nombre).toString().trimmed(), "ALUMNO 5960");
  EXPECT_FALSE(ds->rowCountIsExact()) << "the rows before the last screen were all read";
  EXPECT_EQ(ds->estimatedRowCount(), kRows);
  ASSERT_TRUE(ds->last());
  EXPECT_EQ(ds->currentRow(), kRows - 1);
  EXPECT_FALSE(ds->rowCountIsExact());
  EXPECT_TRUE(ds->moveToRow(kRows - 2));
  EXPECT_EQ(ds->field("NOMBRE")->asString().trimmed(), "ALUMNO 5998");
  EXPECT_EQ(ds->valueAt(1, nombre).toString().trimmed(), "ALUMNO 0001");

  // Read whole: both ends meet, the deleted rows are not there and the positions are exact.
  EXPECT_EQ(ds->rowCount(), kRows - 2);
  EXPECT_TRUE(ds->rowCountIsExact());
  for (int row : {0, 2998, 2999, kRows - 41, kRows - 3})
    EXPECT_EQ(ds->valueAt(row, nombre).toString().trimmed(),
              QStringLiteral("ALUMNO %1").arg(row < 3000 ? row : row + 2, 4, 10, QChar('0')));
  EXPECT_EQ(ds->rowOf(ds->recno()), kRows - 4);  // the row moved to above
}

TEST_F(DatasetTest, TwoDatasetsOnOneTable) {
  auto a = open("ALUMNOS", "EXPED");
  auto b = open("ALUMNOS", "EXPED");
  addPupils(*a);
  b->refresh();
  EXPECT_EQ(b->recordCount(), 4);
  ASSERT_TRUE(b->findKey("3"));
  ASSERT_TRUE(a->findKey("3"));
  a->edit();
  a->field("NOMBRE")->setValue("NUEVO NOMBRE");
  try {
    b->edit();
    FAIL();
  } catch (const dbf::DbfError& e) {
    EXPECT_EQ(e.kind(), dbf::ErrorKind::Locked);
    EXPECT_FALSE(e.message().isEmpty());
  }
  EXPECT_EQ(b->state(), DatasetState::Browse);
  a->post();
  b->edit();  // the lock is free again, and the edit starts from what is stored now
  EXPECT_EQ(b->field("NOMBRE")->asString(), "NUEVO NOMBRE");
  b->cancel();
}

TEST_F(DatasetTest, ScratchTablesAndAggregates) {
  Databases db = db_;
  db.setPath(kTavTerminal, dir_.path());
  const QString path = createScratchTable(db, kTavTerminal, "TempObsN",
                                          {FieldDef::N("NUMREG", 5), FieldDef::C("ABREVOBS2", 3)},
                                          {tag("ABREVOBS2", "ABREVOBS2")});
  EXPECT_TRUE(dbf::Table::exists(path));
  {
    TableDataset t(&db);
    t.setDatabaseName(kTavTerminal);
    t.setTableName("TEMPOBSN");
    t.setTagName("ABREVOBS2");
    t.open();
    add(t, {{"NUMREG", 1}, {"ABREVOBS2", "B"}});
    add(t, {{"NUMREG", 2}, {"ABREVOBS2", "A"}});
    EXPECT_EQ(column(t, "ABREVOBS2"), (QStringList{"A", "B"}));
  }
  // Created again: empty, with the new definition.
  createScratchTable(db, kTavTerminal, "TEMPOBSN", {FieldDef::N("OTRO", 3)}, {});
  TableDataset t(&db);
  t.setDatabaseName(kTavTerminal);
  t.setTableName("TempObsN");
  t.open();
  EXPECT_EQ(t.recordCount(), 0);
  EXPECT_EQ(t.fieldCount(), 1);

  auto ds = open("ALUMNOS", "EXPED");
  addPupils(*ds);
  ds->last();
  const Condition eso = Condition::equal("NIVEL", "ESO");
  EXPECT_DOUBLE_EQ(sumOf(*ds, "NOTA"), 24.75);
  EXPECT_DOUBLE_EQ(sumOf(*ds, "NOTA", eso), 20.75);
  EXPECT_EQ(countOf(*ds, eso), 3);
  EXPECT_EQ(maxOf(*ds, "NOTA", eso).toDouble(), 8.0);
  EXPECT_EQ(maxOf(*ds, "NOMBRE").toString(), "PEREZ EVA");
  EXPECT_TRUE(maxOf(*ds, "FECHA").isNull());
  EXPECT_EQ(ds->field("EXPED")->asString(), "3");  // the dataset did not move
  ds->setFilter(Condition::compare("NOTA", CompareOp::Less, 6));
  EXPECT_EQ(countOf(*ds), 2);  // over what the dataset shows
  EXPECT_EQ(countOf(db_, kTavDatos, "ALUMNOS", eso), 3);
  EXPECT_DOUBLE_EQ(sumOf(db_, kTavDatos, "alumnos", "NOTA", parseFilter("PAIS='724'")), 9.5);
}

// The look-up behind the checks of key fields, over the same rows with and without tags: a tag
// (plain, or unique and indexing one row per key) must give the answers of a full read.
TEST_F(DatasetTest, SavedRowsFoundByValueWithOrWithoutTags) {
  TagDef nombre = tag("NOMBRE", "NOMBRE");
  nombre.unique = true;
  const QVector<FieldDef> fields = {FieldDef::C("CODIGO", 4), FieldDef::C("NOMBRE", 20),
                                    FieldDef::C("NIVEL", 5), FieldDef::N("NUM", 3)};
  createScratchTable(db_, kTavDatos, "CONTAGS", fields,
                     {tag("CODIGO", "CODIGO"), nombre, tag("NUM", "NUM")});
  createScratchTable(db_, kTavDatos, "SINTAGS", fields);
  for (const char* table : {"CONTAGS", "SINTAGS"}) {
    SCOPED_TRACE(table);
    auto ds = open(table);
    add(*ds, {{"CODIGO", "724"}, {"NOMBRE", "ESPAÑA"}, {"NIVEL", "ESO"}, {"NUM", 1}});
    add(*ds, {{"CODIGO", "250"}, {"NOMBRE", "FRANCIA"}, {"NIVEL", "ESO"}, {"NUM", 2}});
    add(*ds, {{"CODIGO", "724"},
              {"NOMBRE", "ESPAÑA"},
              {"NIVEL", "BACH"},
              {"NUM", 3}});  // hidden by the unique tag
    add(*ds, {{"CODIGO", " 72"}, {"NIVEL", "ESO"}, {"NUM", 4}});
    add(*ds, {{"CODIGO", "999"}, {"NOMBRE", "BORRADO"}, {"NUM", 5}});
    ds->remove();
    // What the dataset shows does not matter: every saved row is searched.
    ds->setFilter(Condition::equal("NIVEL", "ESO"));
    ASSERT_TRUE(ds->gotoBookmark(1));
    ds->edit();
    ds->field("NOMBRE")->setValue("PORTUGAL");  // typed, not saved

    using enum CurrentRow;
    struct Case {
      const char* what;
      QStringList fields;
      QVariantList values;
      CurrentRow current;
      std::uint32_t found;
    } cases[] = {
        {"the row being edited counts with its saved value", {"CODIGO"}, {"724"}, AsSaved, 1},
        {"the row being edited left out", {"CODIGO"}, {"724"}, Skipped, 3},
        {"what is being typed is not stored", {"NOMBRE"}, {"PORTUGAL"}, AsSaved, 0},
        {"trailing blanks aside", {"CODIGO"}, {"250  "}, AsSaved, 2},
        {"the start of a code is not the code", {"CODIGO"}, {"72"}, AsSaved, 0},
        {"leading blanks count", {"CODIGO"}, {" 72"}, AsSaved, 4},
        {"case counts", {"NOMBRE"}, {"francia"}, AsSaved, 0},
        {"a blank value is in no row", {"NOMBRE"}, {""}, AsSaved, 0},
        {"blanks are a blank value", {"NOMBRE"}, {"   "}, AsSaved, 0},
        {"a deleted row is gone", {"CODIGO"}, {"999"}, AsSaved, 0},
        {"a key the unique tag indexes once", {"NOMBRE"}, {"ESPAÑA"}, AsSaved, 1},
        {"the row the unique tag hides", {"NOMBRE"}, {"ESPAÑA"}, Skipped, 3},
        {"every field must hold its value", {"CODIGO", "NIVEL"}, {"724", "BACH"}, AsSaved, 3},
        {"the unique tag with a second field", {"NOMBRE", "NIVEL"}, {"ESPAÑA", "BACH"}, AsSaved, 3},
        {"the edited row's own pair", {"CODIGO", "NIVEL"}, {"724", "ESO"}, AsSaved, 1},
        {"the edited row's own pair left out", {"CODIGO", "NIVEL"}, {"724", "ESO"}, Skipped, 0},
        {"numbers compare as numbers", {"NUM"}, {2}, AsSaved, 2},
        {"a number given as text", {"NUM"}, {"2"}, AsSaved, 2},
        {"no such number", {"NUM"}, {2.5}, AsSaved, 0},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      EXPECT_EQ(ds->findSavedRow(c.fields, c.values, c.current), c.found);
      if (c.fields.size() == 1) {
        EXPECT_EQ(ds->valueStoredInOtherRow(c.fields[0], c.values[0], c.current), c.found != 0);
      }
    }
    // The look-ups leave the dataset as it was.
    EXPECT_EQ(ds->state(), DatasetState::Edit);
    EXPECT_EQ(ds->recno(), 1u);
    EXPECT_EQ(ds->field("NOMBRE")->asString(), "PORTUGAL");
    EXPECT_THROW(ds->findSavedRow({"NOHAY"}, {"1"}), ValidationError);
    // A row being inserted has no saved value to leave out.
    ds->cancel();
    ds->append();
    ds->field("CODIGO")->setValue("250");
    EXPECT_EQ(ds->findSavedRow({"CODIGO"}, {"250"}, CurrentRow::Skipped), 2u);
  }
}

TEST_F(DatasetTest, KeyFieldOfTheActiveTag) {
  auto ds = open("ALUMNOS");
  struct Case {
    const char* tag;
    const char* field;  // null: none
  } cases[] = {{"", nullptr}, {"EXPED", "EXPED"}, {"NOMBRE", "NOMBRE"}, {"NIVCUR", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    ds->setTagName(c.tag);
    EXPECT_EQ(ds->keyField(), c.field ? ds->field(c.field) : nullptr);
  }
}

TEST_F(DatasetTest, NamedDatabaseRepointedForANewYear) {
  {
    auto ds = open("ALUMNOS");
    addPupils(*ds);
  }
  QTemporaryDir other;
  db_.setPath(kTavFotos, other.path());
  createScratchTable(db_, kTavFotos, "ALUMNOS", {FieldDef::C("EXPED", 6)}, {});
  db_.setPath("TAVDATOS", other.path());
  auto ds = open("ALUMNOS");
  EXPECT_EQ(ds->recordCount(), 0);
  EXPECT_EQ(ds->tablePath(), QDir(other.path()).filePath("ALUMNOS"));
  TableDataset missing(&db_);
  missing.setDatabaseName(kTavDatos);
  missing.setTableName("NOEXISTE");
  EXPECT_THROW(missing.open(), dbf::DbfError);
  EXPECT_FALSE(missing.isActive());
  EXPECT_THROW(missing.first(), ValidationError);
}

}  // namespace
}  // namespace tav::data::test

namespace tav::data::test {
namespace {

TEST_F(DatasetTest, ExclusiveOpenEditsAndKeepsOthersOut) {
  TableDataset ex(&db_);
  ex.setDatabaseName(kTavDatos);
  ex.setTableName("ALUMNOS");
  ex.setTagName("EXPED");
  ex.setExclusive(true);
  ex.open();
  addPupils(ex);
  ASSERT_TRUE(ex.findKey("2"));
  ex.edit();
  ex.field("NOTA")->setValue(10);
  ex.post();
  try {
    open("ALUMNOS");
    FAIL();
  } catch (const dbf::DbfError& e) {
    EXPECT_EQ(e.kind(), dbf::ErrorKind::InUse);
  }
  ex.close();
  auto shared = open("ALUMNOS", "EXPED");
  ASSERT_TRUE(shared->findKey("2"));
  EXPECT_EQ(shared->field("NOTA")->asInteger(), 10);
}

TEST_F(DatasetTest, OpenOnSetsUpOpensAndHandsToTheOwner) {
  {
    auto w = open("ALUMNOS");
    addPupils(*w);
  }
  QObject form;
  TableDataset* ds =
      TableDataset::openOn(&db_, &form, kTavDatos, "ALUMNOS", "EXPED", {.readOnly = true});
  EXPECT_EQ(ds->parent(), &form);
  EXPECT_EQ(ds->objectName(), "ALUMNOS");
  EXPECT_TRUE(ds->isActive());
  EXPECT_EQ(ds->field("EXPED")->asString(), "1");  // on the first row of the tag
  EXPECT_THROW(ds->edit(), ValidationError);

  TableDataset* ex =
      TableDataset::openOn(&db_, &form, kTavDatos, "FALTAS", {}, {.exclusive = true});
  EXPECT_TRUE(ex->tagName().isEmpty());
  EXPECT_THROW(open("FALTAS"), dbf::DbfError);

  // A table that cannot be opened leaves no dataset with the owner.
  EXPECT_THROW(TableDataset::openOn(&db_, &form, kTavDatos, "NOHAY"), dbf::DbfError);
  EXPECT_EQ(form.findChildren<TableDataset*>(), (QList<TableDataset*>{ds, ex}));

  std::unique_ptr<TableDataset> own(
      TableDataset::openOn(&db_, nullptr, kTavDatos, "PAISES", "CODIGO"));
  EXPECT_EQ(own->parent(), nullptr);
  EXPECT_EQ(own->tagName(), "CODIGO");
  EXPECT_FALSE(own->isReadOnly());
}

}  // namespace
}  // namespace tav::data::test
