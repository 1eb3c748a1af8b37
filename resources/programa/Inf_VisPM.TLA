<?xml version="1.0" encoding="UTF-8"?>
<report name="Inf_VisPM.TLA" source="Cuenta" printIfEmpty="true">
  <page paper="A4" orientation="landscape" left="12" top="12" right="12" bottom="12"/>
  <font family="Arial" size="9"/>
  <dataset name="Centro" database="TAVAliasDB" table="CENTRO"/>
  <dataset name="Cuenta" database="C:\TAV32P" table="TempViPM" tag="PROFESOR"/>
  <band kind="pageHeader" height="20">
    <field x="0" y="0" width="180" height="6" text="Centro.NOMBRE" size="12" bold="true"/>
    <expression x="180" y="0.5" width="93" height="5" text="'Fecha: ' + DTOC(DATE)" align="right"/>
    <label x="0" y="9" width="273" height="7" text="Entrevistas mensuales por profesor/a" size="14" bold="true" align="center"/>
  </band>
  <band kind="columnHeader" height="8">
    <label x="0" y="1" width="75" height="5" text="Profesor/a" bold="true"/>
    <label x="76" y="1" width="12" height="5" text="Clave" bold="true"/>
    <label x="90" y="1" width="13" height="5" text="Sep." bold="true" align="right"/>
    <label x="104" y="1" width="13" height="5" text="Oct." bold="true" align="right"/>
    <label x="118" y="1" width="13" height="5" text="Nov." bold="true" align="right"/>
    <label x="132" y="1" width="13" height="5" text="Dic." bold="true" align="right"/>
    <label x="146" y="1" width="13" height="5" text="Ene." bold="true" align="right"/>
    <label x="160" y="1" width="13" height="5" text="Feb." bold="true" align="right"/>
    <label x="174" y="1" width="13" height="5" text="Mar." bold="true" align="right"/>
    <label x="188" y="1" width="13" height="5" text="Abr." bold="true" align="right"/>
    <label x="202" y="1" width="13" height="5" text="May." bold="true" align="right"/>
    <label x="216" y="1" width="13" height="5" text="Jun." bold="true" align="right"/>
    <label x="230" y="1" width="13" height="5" text="Jul." bold="true" align="right"/>
    <label x="244" y="1" width="13" height="5" text="Ago." bold="true" align="right"/>
    <label x="258" y="1" width="15" height="5" text="Total" bold="true" align="right"/>
    <line x="0" y="6.5" width="273" height="0" penWidth="0.3"/>
  </band>
  <band kind="detail" height="5.5">
    <field x="0" y="0.5" width="75" height="4.5" text="PROFESOR"/>
    <field x="76" y="0.5" width="12" height="4.5" text="CLAVE_PROF"/>
    <field x="90" y="0.5" width="13" height="4.5" text="M9" align="right"/>
    <field x="104" y="0.5" width="13" height="4.5" text="M10" align="right"/>
    <field x="118" y="0.5" width="13" height="4.5" text="M11" align="right"/>
    <field x="132" y="0.5" width="13" height="4.5" text="M12" align="right"/>
    <field x="146" y="0.5" width="13" height="4.5" text="M1" align="right"/>
    <field x="160" y="0.5" width="13" height="4.5" text="M2" align="right"/>
    <field x="174" y="0.5" width="13" height="4.5" text="M3" align="right"/>
    <field x="188" y="0.5" width="13" height="4.5" text="M4" align="right"/>
    <field x="202" y="0.5" width="13" height="4.5" text="M5" align="right"/>
    <field x="216" y="0.5" width="13" height="4.5" text="M6" align="right"/>
    <field x="230" y="0.5" width="13" height="4.5" text="M7" align="right"/>
    <field x="244" y="0.5" width="13" height="4.5" text="M8" align="right"/>
    <field x="258" y="0.5" width="15" height="4.5" text="MT" align="right" bold="true"/>
  </band>
  <band kind="summary" height="10">
    <line x="0" y="1" width="273" height="0" penWidth="0.3"/>
    <label x="0" y="3" width="40" height="5" text="Totales" bold="true"/>
    <expression x="90" y="3" width="13" height="5" bold="true" align="right" text="ALLTRIM(STR(SUM(M9)))"/>
    <expression x="104" y="3" width="13" height="5" bold="true" align="right" text="ALLTRIM(STR(SUM(M10)))"/>
    <expression x="118" y="3" width="13" height="5" bold="true" align="right" text="ALLTRIM(STR(SUM(M11)))"/>
    <expression x="132" y="3" width="13" height="5" bold="true" align="right" text="ALLTRIM(STR(SUM(M12)))"/>
    <expression x="146" y="3" width="13" height="5" bold="true" align="right" text="ALLTRIM(STR(SUM(M1)))"/>
    <expression x="160" y="3" width="13" height="5" bold="true" align="right" text="ALLTRIM(STR(SUM(M2)))"/>
    <expression x="174" y="3" width="13" height="5" bold="true" align="right" text="ALLTRIM(STR(SUM(M3)))"/>
    <expression x="188" y="3" width="13" height="5" bold="true" align="right" text="ALLTRIM(STR(SUM(M4)))"/>
    <expression x="202" y="3" width="13" height="5" bold="true" align="right" text="ALLTRIM(STR(SUM(M5)))"/>
    <expression x="216" y="3" width="13" height="5" bold="true" align="right" text="ALLTRIM(STR(SUM(M6)))"/>
    <expression x="230" y="3" width="13" height="5" bold="true" align="right" text="ALLTRIM(STR(SUM(M7)))"/>
    <expression x="244" y="3" width="13" height="5" bold="true" align="right" text="ALLTRIM(STR(SUM(M8)))"/>
    <expression x="258" y="3" width="15" height="5" bold="true" align="right" text="ALLTRIM(STR(SUM(MT)))"/>
  </band>
  <band kind="pageFooter" height="8">
    <expression x="0" y="2.5" width="273" height="5" size="8" align="center" text="'Página ' + ALLTRIM(STR(PAGENUMBER)) + ' de ' + ALLTRIM(STR(PAGECOUNT))"/>
  </band>
</report>
