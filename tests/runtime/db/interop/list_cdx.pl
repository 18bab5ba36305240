#!/usr/bin/perl
# Lists one tag of a compound index file as the index reader of Perl's XBase
# module (Debian package libdbd-xbase-perl, XBase::Index) reads it: one line
# per entry in the order of the tag's tree, the key and the record number
# separated by a tab. Character keys lose their trailing blanks, numeric keys
# (dates among them: their Julian day) are printed with two places.
# Usage: list_cdx.pl FILE.CDX TAG C|N
use strict;
use warnings;
use XBase::Index;

my ($file, $tag, $type) = @ARGV;
defined $type or die "usage: $0 FILE.CDX TAG C|N\n";
my $index = eval { XBase::cdx->new($file, tag => $tag, type => $type) };
die "$file: $@" if $@;
$index or die XBase::Index->errstr . "\n";
$index->prepare_select or die $index->errstr . "\n";
while (my ($key, $recno) = $index->fetch) {
  if ($type eq 'N') {
    $key = sprintf('%.2f', $key);
  } elsif ($type eq 'C') {
    $key =~ s/ +$//;
  }
  print "$key\t$recno\n";
}
