#!/usr/bin/perl
# Writes tables with Perl's XBase module (Debian package libdbd-xbase-perl), so
# that the engine can be checked against tables it did not write itself.
# Usage: write_xbase.pl DIR   (DIR must exist; the tables must not)
#
# Tables written (texts in cp1250):
#   plain.dbf           dBase III, no memo, no code-page mark
#   memo3.dbf/.dbt      dBase III with a DBT memo file
#   memo4.dbf/.dbt      dBase IV with a DBT memo file (blocks with a length)
#   memofox.dbf/.fpt    FoxPro 2 with an FPT memo file, marked cp1250
#   visual.dbf          Visual FoxPro: integer, date-time and currency fields, marked cp1250
#                       (XBase writes date-times from whole seconds and negative
#                       currency amounts wrongly, so the table has neither)
# The values are listed in interop_test.cpp, which reads the tables back.
use strict;
use warnings;
use utf8;
use Encode qw(encode);
use Time::Local qw(timegm);
use XBase;

my $dir = shift @ARGV or die "usage: $0 DIR\n";
-d $dir or die "$dir is not a folder\n";

sub cz { my $s = shift; defined $s ? encode('cp1250', $s, Encode::FB_CROAK) : undef }

sub make {
  my ($name, %opt) = @_;
  my $t = XBase->create(name => "$dir/$name", %opt) or die "create $name: " . XBase->errstr . "\n";
  return $t;
}

sub put {
  my ($t, @values) = @_;
  my $n = $t->last_record + 1;
  $t->set_record($n, @values) or die "row $n: " . $t->errstr . "\n";
  return $n;
}

my $fox = "Příliš žluťoučký kůň úpěl ďábelské ódy";

{
  my $t = make('plain.dbf',
    field_names => [qw(NAZEV CASTKA DATUM PLATI KUSY)],
    field_types => [qw(C N D L N)],
    field_lengths => [40, 15, 8, 1, 5],
    field_decimals => [0, 2, 0, 0, 0]);
  put($t, cz($fox), -1234567.89, '20240229', 1, 42);
  put($t, cz('ŽLUŤOUČKÝ KŮŇ ÚPĚL ĎÁBELSKÉ ÓDY'), 999999999999.99, undef, 0, -7);
  my $gone = put($t, cz('smazaná věta'), 0.01, '19991231', 1, 1);
  $t->delete_record($gone) or die $t->errstr;
  put($t, '', 0, undef, undef, undef);
  $t->close;
}

my $long = join '', map { "Řádek $_: účetní doklad – příliš žluťoučký kůň\r\n" } 1 .. 30;
for my $variant (['memo3.dbf', 3, undef], ['memo4.dbf', 0x0B, undef], ['memofox.dbf', 0xF5, 0xC8]) {
  my ($name, $version, $cp) = @$variant;
  my $t = make($name,
    version => $version,
    (defined $cp ? (codepage => $cp) : ()),
    field_names => [qw(KOD POPIS POZN CASTKA DATUM)],
    field_types => [qw(C C M N D)],
    field_lengths => [8, 30, 10, 12, 8],
    field_decimals => [0, 0, 0, 2, 0]);
  put($t, 'FA001', cz('Faktura – dodávka'), cz("První řádek\nDruhý řádek: ďábelské ódy\r\nTřetí"), -15000.5, '20240115');
  put($t, 'FA002', cz('Bez poznámky'), undef, 0, undef);
  put($t, 'FA003', cz('Dlouhá poznámka'), cz($long), 123456789.12, '20231231');
  my $gone = put($t, 'FA004', cz('Stornováno'), cz('zrušeno – ř'), 1, '20240301');
  $t->delete_record($gone) or die $t->errstr;
  $t->close;
}

{
  my $t = make('visual.dbf',
    version => 0x30,
    codepage => 0xC8,
    field_names => [qw(ID NAZEV KDY CENA CASTKA DATUM PLATI)],
    field_types => [qw(I C T Y N D L)],
    field_lengths => [4, 25, 8, 8, 14, 8, 1],
    field_decimals => [0, 0, 0, 4, 2, 0, 0]);
  put($t, 1, cz('Účet 311 – odběratelé'), timegm(10, 45, 13, 1, 2, 2024), 1234.5678, -98765.43, '20240229', 1);
  put($t, -2147483648, cz('Šťastné číslo'), timegm(59, 59, 23, 31, 11, 1999), 0, 0, undef, 0);
  my $gone = put($t, 2147483647, cz('Smazáno'), timegm(0, 0, 0, 1, 0, 2000), 99999999.9999, 1, '20000101', 1);
  $t->delete_record($gone) or die $t->errstr;
  $t->close;
}
