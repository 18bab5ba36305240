#!/usr/bin/perl
# Changes fields of one record of a table in place with Perl's XBase module
# (Debian package libdbd-xbase-perl), as another dBase program would: the
# record is rewritten where it lies, the record count and the file's length
# stay, and the engine's change counter in the header is left alone.
# Usage: change_xbase.pl TABLE.DBF RECNO FIELD=VALUE ...   (RECNO from 1; texts in UTF-8)
use strict;
use warnings;
use Encode qw(encode decode);
use XBase;

my ($file, $recno, @pairs) = @ARGV;
defined $recno && @pairs or die "usage: $0 TABLE.DBF RECNO FIELD=VALUE ...\n";
my $t = XBase->new(name => $file, ignorebadheader => 1) or die XBase->errstr . "\n";
my %set;
for my $p (@pairs) {
  my ($name, $value) = split /=/, $p, 2;
  $set{uc $name} = encode('cp1250', decode('UTF-8', $value), Encode::FB_CROAK);
}
$t->update_record_hash($recno - 1, %set) or die "record $recno: " . $t->errstr . "\n";
$t->close;
