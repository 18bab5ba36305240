#!/usr/bin/perl
# Lists the named tags of a compound index file as the index reader of Perl's
# XBase module (Debian package libdbd-xbase-perl, XBase::Index) reads them:
# for each tag a line "TAG name key-length", then one line per entry in the
# order of the tag's tree, the key and the record number separated by a tab.
# Character keys lose their trailing blanks; numeric keys (dates among them:
# their Julian day) are printed with 17 significant digits, every bit of the
# double told.
# Usage: list_cdx_tags.pl FILE.CDX TAG:C|N ...
use strict;
use warnings;
use XBase::Index;

my ($file, @tags) = @ARGV;
@tags or die "usage: $0 FILE.CDX TAG:C|N ...\n";
for my $spec (@tags) {
  my ($tag, $type) = split /:/, $spec;
  my $index = eval { XBase::cdx->new($file, tag => $tag, type => $type) };
  die "$file: $@" if $@;
  $index or die XBase::Index->errstr . "\n";
  print "TAG $tag $index->{'key_length'}\n";
  $index->prepare_select or die $index->errstr . "\n";
  while (my ($key, $recno) = $index->fetch) {
    if ($type eq 'N') {
      $key = sprintf('%.17g', $key);
    } else {
      $key =~ s/ +$//;
    }
    print "$key\t$recno\n";
  }
}
