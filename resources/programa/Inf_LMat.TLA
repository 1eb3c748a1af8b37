<?xml version="1.0" encoding="UTF-8"?>
<report name="Inf_LMat.TLA" source="Alumnos" printIfEmpty="false">
  <page paper="A4" orientation="landscape" left="12" top="10" right="12" bottom="10"/>
  <font family="Arial" size="8"/>
  <dataset name="Centro" database="TAVAliasDB" table="CENTRO"/>
  <dataset name="Titulo" database="C:\TAV32P" table="TemILMa0"/>
  <dataset name="Alumnos" database="C:\TAV32P" table="TemILMat" tag="NOMBRE"/>
  <band kind="pageHeader" height="27">
    <field x="0" y="0" width="200" height="6" text="Centro.NOMBRE" size="12" bold="true"/>
    <expression x="200" y="0.5" width="73" height="5" text="'Fecha: ' + DTOC(DATE)" size="9" align="right"/>
    <label x="0" y="8" width="273" height="7" text="Libro de Matrícula" size="14" bold="true" align="center"/>
    <expression x="0" y="16" width="273" height="5" size="10" align="center" text="IIF(TRIM(Titulo.TURNO) = '', '', 'Turno: ' + TRIM(Titulo.TURNO) + '   ') + TRIM(Titulo.NIVEL) + ' - ' + TRIM(Titulo.TITULO)"/>
    <line x="0" y="22.5" width="273" height="0" penWidth="0.4"/>
  </band>
  <band kind="columnHeader" height="6">
    <label x="0" y="0.5" width="7" height="4.5" text="Nº" bold="true"/>
    <label x="8" y="0.5" width="58" height="4.5" text="Nombre" bold="true"/>
    <label x="67" y="0.5" width="7" height="4.5" text="Cur." bold="true"/>
    <label x="75" y="0.5" width="6" height="4.5" text="Gr." bold="true"/>
    <label x="82" y="0.5" width="6" height="4.5" text="Op." bold="true"/>
    <label x="89" y="0.5" width="8" height="4.5" text="Rep." bold="true"/>
    <label x="98" y="0.5" width="10" height="4.5" text="Ag.C." bold="true"/>
    <label x="109" y="0.5" width="100" height="4.5" text="Asignaturas" bold="true"/>
    <label x="210" y="0.5" width="63" height="4.5" text="Asignaturas pendientes" bold="true"/>
    <line x="0" y="5.5" width="273" height="0" penWidth="0.2"/>
  </band>
  <band kind="detail" height="4.8">
    <expression x="0" y="0" width="7" height="4.5" text="STR(RECORDNUMBER, 3)"/>
    <field x="8" y="0" width="58" height="4.5" text="NOMBRE" clip="true"/>
    <field x="67" y="0" width="7" height="4.5" text="CURSO"/>
    <field x="75" y="0" width="6" height="4.5" text="GRUPO"/>
    <field x="82" y="0" width="6" height="4.5" text="OPCION"/>
    <field x="89" y="0" width="8" height="4.5" text="REPITE"/>
    <field x="98" y="0" width="10" height="4.5" text="AGOTACONV"/>
    <field x="109" y="0" width="100" height="4.5" text="ASIGNATUR" size="7" clip="true"/>
    <field x="210" y="0" width="63" height="4.5" text="PENDIENTES" size="7" clip="true"/>
  </band>
  <band kind="summary" height="8">
    <line x="0" y="1" width="273" height="0" penWidth="0.2"/>
    <expression x="0" y="2.5" width="100" height="5" bold="true" text="'Total: ' + ALLTRIM(STR(COUNT())) + ' alumnos'"/>
  </band>
  <band kind="pageFooter" height="7">
    <expression x="0" y="2" width="273" height="4.5" size="7" align="center" text="'Página ' + ALLTRIM(STR(PAGENUMBER)) + ' de ' + ALLTRIM(STR(PAGECOUNT))"/>
  </band>
</report>
