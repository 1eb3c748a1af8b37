<?xml version="1.0" encoding="UTF-8"?>
<!-- Billing report by fare: how many lines of each fare were reported and their VAT base and
     amount (TmpInFac4), grouped by concept. -->
<report name="Inf_Fact_Est.TLA" source="Tarifas" printIfEmpty="true">
  <page paper="A4" orientation="portrait" left="15" top="12" right="15" bottom="12"/>
  <font family="Arial" size="8.5"/>
  <dataset name="Centro" database="TAVAliasDB" table="CENTRO"/>
  <dataset name="Param" database="C:\TAV32P" table="TmpInFac1"/>
  <dataset name="Tarifas" database="C:\TAV32P" table="TmpInFac4" tag="CSERV_CONC"/>
  <band kind="pageHeader" height="30">
    <field x="0" y="0" width="130" height="6" text="Centro.NOMBRE" size="12" bold="true"/>
    <expression x="130" y="0.5" width="50" height="5" text="'Fecha: ' + DTOC(DATE)" size="8" align="right"/>
    <expression x="0" y="8" width="180" height="7" size="13" bold="true" align="center" text="'Facturación por conceptos: ' + TRIM(Param.MES) + ' ' + ALLTRIM(STR(Param.ANNO))"/>
    <expression x="0" y="16" width="180" height="5" align="center" text="TRIM(Param.INFORME) + '   -   Forma de pago: ' + TRIM(Param.FPAGO)"/>
    <label x="0" y="23" width="30" height="5" text="Servicio" bold="true"/>
    <label x="30" y="23" width="14" height="5" text="Cód." bold="true"/>
    <label x="44" y="23" width="70" height="5" text="Concepto" bold="true"/>
    <label x="114" y="23" width="16" height="5" text="Nº" bold="true" align="right"/>
    <label x="130" y="23" width="24" height="5" text="Base IVA" bold="true" align="right"/>
    <label x="155" y="23" width="25" height="5" text="Importe" bold="true" align="right"/>
    <line x="0" y="28.5" width="180" height="0" penWidth="0.3"/>
  </band>
  <band kind="detail" height="5">
    <field x="0" y="0.5" width="30" height="4" text="DESC_SERVIC"/>
    <field x="30" y="0.5" width="14" height="4" text="CSERV_CONC"/>
    <field x="44" y="0.5" width="70" height="4" text="DESC_CONCEPT" clip="true"/>
    <field x="114" y="0.5" width="16" height="4" text="N_ITEMS" align="right"/>
    <field x="130" y="0.5" width="24" height="4" text="TOTAL_BASE" align="right" format="#,##0.00"/>
    <field x="155" y="0.5" width="25" height="4" text="TOTAL_IMPORTE" align="right" format="#,##0.00"/>
  </band>
  <band kind="summary" height="10">
    <line x="100" y="1" width="80" height="0" penWidth="0.3"/>
    <label x="44" y="2.5" width="70" height="5" text="TOTAL" bold="true" align="right"/>
    <expression x="114" y="2.5" width="16" height="5" bold="true" align="right" text="SUM(N_ITEMS)"/>
    <expression x="130" y="2.5" width="24" height="5" bold="true" align="right" text="SUM(TOTAL_BASE)" format="#,##0.00"/>
    <expression x="155" y="2.5" width="25" height="5" bold="true" align="right" text="SUM(TOTAL_IMPORTE)" format="#,##0.00"/>
  </band>
</report>
