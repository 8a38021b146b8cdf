! Writes, or reads and checks, one fixed set of records with the compiler's own
! unformatted sequential and direct-access I/O, so that the unit layer can be compared
! with it both ways.
!   record_peer write <sequential file> <direct file>
!   record_peer read  <sequential file> <direct file>   (prints one line per check)
program record_peer
  implicit none
  character(len=16) :: mode
  character(len=512) :: seqname, dirname
  integer :: big(25000), i, n, ios
  character(len=3) :: abc
  real(8) :: d(2)
  integer :: three(3)

  call get_command_argument(1, mode)
  call get_command_argument(2, seqname)
  call get_command_argument(3, dirname)
  big = [(i * 7 - 3, i = 1, 25000)]

  if (mode == 'write') then
    open(10, file=seqname, form='unformatted', access='sequential', status='replace')
    write(10)
    write(10) 'abc'
    write(10) big
    write(10) 1.5d0, -2.25d0
    write(10) 7
    close(10)
    open(11, file=dirname, form='unformatted', access='direct', recl=12, status='replace')
    write(11, rec=3) 21, 22, 23
    write(11, rec=1) 11, 12, 13
    close(11)
  else
    open(10, file=seqname, form='unformatted', access='sequential', status='old')
    read(10, iostat=ios)
    call check('empty record', ios == 0)
    read(10, iostat=ios) abc
    call check('text record', ios == 0 .and. abc == 'abc')
    big = 0
    read(10, iostat=ios) big
    n = 0
    do i = 1, 25000
      if (big(i) /= i * 7 - 3) n = n + 1
    end do
    call check('large record', ios == 0 .and. n == 0)
    read(10, iostat=ios) d
    call check('double record', ios == 0 .and. d(1) == 1.5d0 .and. d(2) == -2.25d0)
    backspace(10)
    read(10, iostat=ios) d(1)
    call check('backspace and partial read', ios == 0 .and. d(1) == 1.5d0)
    read(10, iostat=ios) i
    call check('last record', ios == 0 .and. i == 7)
    read(10, iostat=ios) i
    call check('end of file', ios < 0)
    close(10)
    open(11, file=dirname, form='unformatted', access='direct', recl=12, status='old')
    read(11, rec=3, iostat=ios) three
    call check('direct record 3', ios == 0 .and. all(three == [21, 22, 23]))
    read(11, rec=1, iostat=ios) three
    call check('direct record 1', ios == 0 .and. all(three == [11, 12, 13]))
    close(11)
  end if

contains

  subroutine check(what, passed)
    character(len=*), intent(in) :: what
    logical, intent(in) :: passed
    if (passed) then
      write(*, '(A)') 'ok ' // what
    else
      write(*, '(A)') 'FAILED ' // what
    end if
  end subroutine check

end program record_peer
