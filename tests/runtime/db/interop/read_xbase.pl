#!/usr/bin/perl
# Prints the live records of a table as Perl's XBase module (Debian package
# libdbd-xbase-perl) reads them, one line per record: the fields separated
# by blanks, texts without their trailing blanks, numbers with as many places
# as their field has.
# Usage: read_xbase.pl TABLE.DBF
#
# XBase is opened with ignorebadheader, so that it also reads tables whose
# records are longer than their fields (filler at the end of each record).
use strict;
use warnings;
use XBase;

my $file = shift @ARGV or die "usage: $0 TABLE.DBF\n";
my $t = XBase->new(name => $file, ignorebadheader => 1) or die XBase->errstr . "\n";
my @names = $t->field_names;
my @types = $t->field_types;
my @decimals = $t->field_decimals;
for my $i (0 .. $t->last_record) {
  my ($deleted, @values) = $t->get_record($i);
  defined $deleted or die "record $i: " . $t->errstr . "\n";
  next if $deleted;
  my @out;
  for my $f (0 .. $#names) {
    my $v = $values[$f];
    if ($types[$f] eq 'N') {
      push @out, sprintf('%.*f', $decimals[$f] // 0, $v // 0);
    } else {
      $v = '' unless defined $v;
      $v =~ s/\s+$//;
      push @out, $v;
    }
  }
  print join(' ', @out), "\n";
}
