! Writes a small "4b" file with the compiler's own unformatted sequential I/O: tag records
! and block-record runs of strings, int4 and real4 values, with and without fill, an
! empty run and an array with 8-byte counters. The tests compare it byte for byte with
! what the library's writers make and read it with the library's readers.
!   seq_blocks_peer <file>
program seq_blocks_peer
  implicit none
  character(len=512) :: fname
  character(len=8) :: names(5)
  integer :: ivals(9), i
  real :: rvals(7)

  call get_command_argument(1, fname)
  names = ['alpha   ', 'beta    ', 'gamma   ', 'delta   ', 'epsilon ']
  ivals = [(i * 11 - 50, i = 1, 9)]
  rvals = [(real(i) * 0.25 - 1.0, i = 1, 7)]

  open(10, file=fname, form='unformatted', access='sequential', status='replace')
  ! Strings of 8 characters, three to a record.
  write(10) 'NAME'
  write(10) '    ', 2, 5, 3, (names(i), i = 1, 3)
  write(10) '    ', 1, 5, 2, (names(i), i = 4, 5)
  ! int4 values, four to a record.
  write(10) 'INTS'
  write(10) '    ', 3, 9, 4, (ivals(i), i = 1, 4)
  write(10) '    ', 2, 9, 4, (ivals(i), i = 5, 8)
  write(10) '    ', 1, 9, 1, ivals(9)
  ! real4 values, three to a record.
  write(10) 'REAL'
  write(10) '    ', 3, 7, 3, (rvals(i), i = 1, 3)
  write(10) '    ', 2, 7, 3, (rvals(i), i = 4, 6)
  write(10) '    ', 1, 7, 1, rvals(7)
  ! Without fill, five values to a record.
  write(10) 'NOFL'
  write(10) 2, 7, 5, (rvals(i), i = 1, 5)
  write(10) 1, 7, 2, (rvals(i), i = 6, 7)
  ! An empty vector.
  write(10) 'EMPT'
  write(10) '    ', 1, 0, 0
  ! An array with 8-byte counters.
  write(10) 'BIG8'
  write(10) '    ', -1, 0, 0
  write(10) '    ', 3_8, 1.0
  write(10) '    ', 2_8, 2.0
  write(10) '    ', 1_8, 3.0
  write(10) 'LAST'
  close(10)
end program seq_blocks_peer
